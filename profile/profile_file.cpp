// profile_file.cpp: LoadProfile and SaveProfile. The record is encoded field by field, so the
// file layout (52 bytes, little-endian, dStateTax at offset 36) does not depend on how the
// compiler lays out PAYPROFILE.
#include "profile/profile_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/profile.h"

namespace {

void PutLittleEndian(unsigned char *pb, uint64_t ullValue, size_t cb) {
  for (size_t i = 0; i < cb; ++i) pb[i] = (unsigned char)(ullValue >> (8 * i));
}

uint64_t GetLittleEndian(const unsigned char *pb, size_t cb) {
  uint64_t ullValue = 0;
  for (size_t i = 0; i < cb; ++i) ullValue |= (uint64_t)pb[i] << (8 * i);
  return ullValue;
}

void PutDouble(unsigned char *pb, double d) {
  uint64_t ullBits;
  std::memcpy(&ullBits, &d, sizeof ullBits);
  PutLittleEndian(pb, ullBits, 8);
}

double GetDouble(const unsigned char *pb) {
  uint64_t ullBits = GetLittleEndian(pb, 8);
  double d;
  std::memcpy(&d, &ullBits, sizeof d);
  return d;
}

void EncodeRecord(const PAYPROFILE *pprf, unsigned char *abRecord) {
  PutDouble(abRecord + 0, pprf->dRate);
  PutDouble(abRecord + 8, pprf->dHours);
  PutDouble(abRecord + 16, pprf->dInsurance);
  PutDouble(abRecord + 24, pprf->dFactor);
  PutLittleEndian(abRecord + 32, (uint16_t)pprf->sWeeks, 2);
  PutLittleEndian(abRecord + 34, (uint16_t)pprf->sExemptions, 2);
  PutDouble(abRecord + 36, pprf->dStateTax);
  PutLittleEndian(abRecord + 44, pprf->idStatus, 4);
  PutLittleEndian(abRecord + 48, pprf->idPayCycle, 4);
}

void DecodeRecord(const unsigned char *abRecord, PAYPROFILE *pprf) {
  pprf->dRate = GetDouble(abRecord + 0);
  pprf->dHours = GetDouble(abRecord + 8);
  pprf->dInsurance = GetDouble(abRecord + 16);
  pprf->dFactor = GetDouble(abRecord + 24);
  pprf->sWeeks = (SHORT)(uint16_t)GetLittleEndian(abRecord + 32, 2);
  pprf->sExemptions = (SHORT)(uint16_t)GetLittleEndian(abRecord + 34, 2);
  pprf->dStateTax = GetDouble(abRecord + 36);
  pprf->idStatus = (ULONG)GetLittleEndian(abRecord + 44, 4);
  pprf->idPayCycle = (ULONG)GetLittleEndian(abRecord + 48, 4);
}

bool WriteAll(int fd, const unsigned char *pb, size_t cb) {
  while (cb > 0) {
    ssize_t cbWritten = write(fd, pb, cb);
    if (cbWritten < 0 && errno == EINTR) continue;
    if (cbWritten <= 0) return false;
    pb += cbWritten;
    cb -= (size_t)cbWritten;
  }
  return true;
}

// Makes a rename in the folder of pszPath durable; a failure only costs durability.
void SyncFolderOf(const char *pszPath) {
  char szFolder[PATH_MAX];
  const char *pchSlash = std::strrchr(pszPath, '/');
  if (!pchSlash) {
    std::strcpy(szFolder, ".");
  } else {
    size_t cch = pchSlash == pszPath ? 1 : (size_t)(pchSlash - pszPath);
    std::memcpy(szFolder, pszPath, cch);
    szFolder[cch] = '\0';
  }
  int fd = open(szFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void LoadProfile(void) {
  // Read over the current record, so the bytes a short file does not cover stay as they are.
  unsigned char abRecord[CB_PROFILERECORD];
  EncodeRecord(&profile, abRecord);

  // Only a regular file counts as opened: a directory of that name opens on this system but
  // reads nothing. O_NONBLOCK keeps a FIFO of that name from stalling the start.
  int fd = open(SZ_PROFILEFILE, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    profile.idStatus = IDR_MARRIEDJOINT;
    profile.idPayCycle = IDR_BIWEEKLY;
    return;
  }

  size_t cbRead = 0;
  while (cbRead < sizeof abRecord) {
    ssize_t cb = read(fd, abRecord + cbRead, sizeof abRecord - cbRead);
    if (cb < 0 && errno == EINTR) continue;
    if (cb <= 0) break;  // end of file or a read error: what came so far counts
    cbRead += (size_t)cb;
  }
  close(fd);

  DecodeRecord(abRecord, &profile);
  FormatProfileTexts();
}

void SaveProfile(void) {
  unsigned char abRecord[CB_PROFILERECORD];
  EncodeRecord(&profile, abRecord);

  // The file to replace: NURVO.PFL itself, or the file its symbolic link names, so that a
  // link stays a link.
  char szTarget[PATH_MAX];
  std::strcpy(szTarget, SZ_PROFILEFILE);
  struct stat st;
  bool fExists = stat(SZ_PROFILEFILE, &st) == 0;
  if (!fExists && errno != ENOENT) return;  // a link loop, say: no file can be written there
  if (fExists) {
    if (!S_ISREG(st.st_mode)) return;  // a directory of that name
    // Read-only: no write bit at all (which binds root as well), or none for this user.
    if ((st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, SZ_PROFILEFILE, W_OK, AT_EACCESS) != 0)
      return;
    struct stat stLink;
    if (lstat(SZ_PROFILEFILE, &stLink) == 0 && S_ISLNK(stLink.st_mode) &&
        realpath(SZ_PROFILEFILE, szTarget) == nullptr)
      return;
  }

  // A new file in the same folder, never one that exists already.
  char szTemp[PATH_MAX + 32];
  int fd = -1;
  for (int n = 0; n < 100 && fd < 0; ++n) {
    int cch = std::snprintf(szTemp, sizeof szTemp, "%s.%ld.%d.tmp", szTarget, (long)getpid(), n);
    if (cch < 0 || (size_t)cch >= sizeof szTemp) return;
    fd = open(szTemp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return;  // the folder takes no new file: the old one stays
  }
  if (fd < 0) return;

  bool fWritten = true;
  if (fExists) {
    // The replacement keeps the old file's owner (where we may set it) and permission bits.
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not ours to give away: the file becomes this user's, as a rewrite in place would not.
      }
    }
    fWritten = fchmod(fd, st.st_mode & 07777) == 0;
  }
  fWritten = fWritten && WriteAll(fd, abRecord, sizeof abRecord) && fsync(fd) == 0;
  fWritten = close(fd) == 0 && fWritten;
  if (!fWritten || rename(szTemp, szTarget) != 0) {
    unlink(szTemp);
    return;
  }
  SyncFolderOf(szTarget);
}
