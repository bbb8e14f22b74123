// profile_file.cpp: LoadProfile and SaveProfile. The record is encoded field by field, so the
// file layout (52 bytes, little-endian, dStateTax at offset 36) does not depend on how the
// compiler lays out PAYPROFILE. A save replaces the file whole through a new file and a rename,
// writes in place only where a rename cannot keep the file what it was, and clears away the new
// files of saves that were killed.
#include "profile/profile_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

bool WriteAllAt(int fd, const unsigned char *pb, size_t cb) {
  off_t off = 0;
  while (cb > 0) {
    ssize_t cbWritten = pwrite(fd, pb, cb, off);
    if (cbWritten < 0 && errno == EINTR) continue;
    if (cbWritten <= 0) return false;
    pb += cbWritten;
    cb -= (size_t)cbWritten;
    off += cbWritten;
  }
  return true;
}

// The folder part of pszPath ("." when it has none); false when it does not fit.
bool FolderOf(const char *pszPath, char *pszFolder, size_t cbFolder) {
  const char *pchSlash = std::strrchr(pszPath, '/');
  if (!pchSlash) return std::snprintf(pszFolder, cbFolder, ".") == 1;
  size_t cch = pchSlash == pszPath ? 1 : (size_t)(pchSlash - pszPath);
  if (cch >= cbFolder) return false;
  std::memcpy(pszFolder, pszPath, cch);
  pszFolder[cch] = '\0';
  return true;
}

bool IsStickyForAll(const struct stat *pstFolder) {
  return (pstFolder->st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

bool IsStickyForAll(int fdFolder) {
  struct stat st;
  return fstat(fdFolder, &st) != 0 || IsStickyForAll(&st);  // unknown counts as shared
}

// The kernel's protected_symlinks rule, kept here whether the kernel keeps it or not: in a
// sticky folder that everybody may write to (/tmp), a symbolic link is followed only when it
// belongs to this user or to the folder's owner, so a link planted there by someone else never
// leads a load or a save to a file of theirs choosing. Every link of the chain that starts at
// NURVO.PFL is checked; links anywhere else are followed as usual.
bool ProfileLinksAreTrusted(void) {
  char szPath[PATH_MAX];
  std::strcpy(szPath, SZ_PROFILEFILE);
  for (int cHops = 0; cHops < 40; ++cHops) {
    struct stat stLink;
    if (lstat(szPath, &stLink) != 0 || !S_ISLNK(stLink.st_mode)) return true;
    char szFolder[PATH_MAX];
    struct stat stFolder;
    if (!FolderOf(szPath, szFolder, sizeof szFolder) || stat(szFolder, &stFolder) != 0)
      return false;
    if (IsStickyForAll(&stFolder) && stLink.st_uid != geteuid() &&
        stLink.st_uid != stFolder.st_uid)
      return false;
    char szLink[PATH_MAX];
    ssize_t cch = readlink(szPath, szLink, sizeof szLink - 1);
    if (cch < 0) return false;
    szLink[cch] = '\0';
    char szNext[PATH_MAX];
    int cchNext = szLink[0] == '/'
                      ? std::snprintf(szNext, sizeof szNext, "%s", szLink)
                      : std::snprintf(szNext, sizeof szNext, "%s/%s", szFolder, szLink);
    if (cchNext < 0 || (size_t)cchNext >= sizeof szNext) return false;
    std::strcpy(szPath, szNext);
  }
  return true;  // a loop of links: the open itself then fails
}

// A save's new file is named "<name>.<pid>.<n>.tmp" beside the file it replaces; the saving
// process holds an open-file-description lock on it until the rename. A file of exactly that
// pattern that nobody holds is what a killed save left behind.
bool IsTempFileName(const char *pszEntry, const char *pszName) {
  size_t cchName = std::strlen(pszName);
  if (std::strncmp(pszEntry, pszName, cchName) != 0) return false;
  const char *pch = pszEntry + cchName;
  for (int iNumber = 0; iNumber < 2; ++iNumber) {
    if (*pch++ != '.') return false;
    const char *pchDigits = pch;
    while (*pch >= '0' && *pch <= '9') ++pch;
    if (pch == pchDigits || pch - pchDigits > 20) return false;
  }
  return std::strcmp(pch, ".tmp") == 0;
}

bool LockWholeFile(int fd, short sType) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = sType;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool IsSameFile(const struct stat *pst1, const struct stat *pst2) {
  return pst1->st_dev == pst2->st_dev && pst1->st_ino == pst2->st_ino;
}

// Removes pszEntry when it is a regular file no bigger than a record that no save holds. The
// lock taken here also keeps a save that has just created that name from taking it: that save
// then moves on to another name. A file this user may not open is left alone.
void RemoveIfAbandoned(int fdFolder, const char *pszEntry) {
  // Only a regular file is ever opened: opening a device can do things of its own.
  struct stat st, stNamed;
  if (fstatat(fdFolder, pszEntry, &stNamed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(stNamed.st_mode))
    return;
  const int flOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  short sLock = F_RDLCK;
  int fd = openat(fdFolder, pszEntry, O_RDONLY | flOpen);
  if (fd < 0 && errno == EACCES) {
    sLock = F_WRLCK;
    fd = openat(fdFolder, pszEntry, O_WRONLY | flOpen);
  }
  if (fd < 0) return;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= CB_PROFILERECORD &&
      LockWholeFile(fd, sLock) &&
      fstatat(fdFolder, pszEntry, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(&st, &stNamed))
    unlinkat(fdFolder, pszEntry, 0);
  close(fd);  // and with it the lock
}

// Removes what killed saves of pszName left in its folder.
void RemoveStrayFiles(int fdFolder, const char *pszName) {
  int fdList = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdList < 0) return;
  DIR *pdir = fdopendir(fdList);
  if (!pdir) {
    close(fdList);
    return;
  }
  while (struct dirent *pent = readdir(pdir))
    if (IsTempFileName(pent->d_name, pszName)) RemoveIfAbandoned(fdFolder, pent->d_name);
  closedir(pdir);
}

// Creates and locks a new file beside pszName, its name into szTemp; -1 when none can be made.
int CreateTempFile(int fdFolder, const char *pszName, char *szTemp, size_t cbTemp) {
  for (int n = 0; n < 100; ++n) {
    int cch = std::snprintf(szTemp, cbTemp, "%s.%ld.%d.tmp", pszName, (long)getpid(), n);
    if (cch < 0 || (size_t)cch >= cbTemp) return -1;
    int fd = openat(fdFolder, szTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Another save's clean-up may have seen the name before the lock: then it holds the file,
    // or has removed it already, and this save takes the next name.
    struct stat st, stNamed;
    bool fHeld = LockWholeFile(fd, F_WRLCK) || (errno != EAGAIN && errno != EACCES);
    if (fHeld && fstat(fd, &st) == 0 && st.st_nlink > 0 &&
        fstatat(fdFolder, szTemp, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(&st, &stNamed))
      return fd;
    close(fd);
  }
  return -1;
}

enum { REPLACED, REPLACE_FAILED, REPLACE_IMPOSSIBLE };

// Replaces pszName whole: the record goes to a new file, reaches the disk and is renamed over
// the old file (pstOld, null when there is none), whose owner, group and permission bits it
// takes. REPLACE_IMPOSSIBLE when no new file can be made there or the old file's owner or group
// cannot be kept; REPLACE_FAILED when the new file could not be written (the old one stays).
int ReplaceWhole(int fdFolder, const char *pszName, const struct stat *pstOld,
                 const unsigned char *abRecord) {
  char szTemp[NAME_MAX + 64];
  int fd = CreateTempFile(fdFolder, pszName, szTemp, sizeof szTemp);
  if (fd < 0) return REPLACE_IMPOSSIBLE;

  int iResult = REPLACE_FAILED;
  bool fWritten = true;
  struct stat stNew;
  if (pstOld) {
    // A folder with the set-group-id bit gives new files its group: compare with the new file.
    if (fstat(fd, &stNew) != 0) {
      fWritten = false;
    } else if ((stNew.st_uid != pstOld->st_uid || stNew.st_gid != pstOld->st_gid) &&
               fchown(fd, pstOld->st_uid, pstOld->st_gid) != 0) {
      fWritten = false;
      iResult = REPLACE_IMPOSSIBLE;
    }
    fWritten = fWritten && fchmod(fd, pstOld->st_mode & 07777) == 0;
  }
  fWritten = fWritten && WriteAllAt(fd, abRecord, CB_PROFILERECORD) && fsync(fd) == 0;
  if (fWritten) {
    if (renameat(fdFolder, szTemp, fdFolder, pszName) == 0)
      iResult = REPLACED;
    else if (errno == EPERM || errno == EACCES)
      iResult = REPLACE_IMPOSSIBLE;  // a sticky folder keeps another user's file from a rename
  }
  if (iResult != REPLACED) unlinkat(fdFolder, szTemp, 0);
  close(fd);
  if (iResult == REPLACED) fsync(fdFolder);  // makes the rename durable; a failure costs only that
  return iResult;
}

// The fallback where the file cannot be replaced: the record over the first 52 bytes, then the
// length cut to 52, then flushed. Not atomic, and never through a symbolic link. Nor through a
// hard link in a sticky folder that everybody may write to: there anyone may have linked a
// file of this user's under that name (where the kernel's protected_hardlinks is off).
void WriteInPlace(int fdFolder, const char *pszName, const unsigned char *abRecord) {
  int fd = openat(fdFolder, pszName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_nlink == 1 || !IsStickyForAll(fdFolder)) &&
      WriteAllAt(fd, abRecord, CB_PROFILERECORD) && ftruncate(fd, CB_PROFILERECORD) == 0)
    fsync(fd);
  close(fd);
}

// True when pszName is a regular file of exactly one record that equals abRecord.
bool FileHoldsRecord(int fdFolder, const char *pszName, const unsigned char *abRecord) {
  int fd = openat(fdFolder, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char abFile[CB_PROFILERECORD + 1];
  size_t cbRead = 0;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == CB_PROFILERECORD) {
    while (cbRead < sizeof abFile) {
      ssize_t cb = read(fd, abFile + cbRead, sizeof abFile - cbRead);
      if (cb < 0 && errno == EINTR) continue;
      if (cb <= 0) break;
      cbRead += (size_t)cb;
    }
  }
  close(fd);
  return cbRead == CB_PROFILERECORD && std::memcmp(abFile, abRecord, CB_PROFILERECORD) == 0;
}

// Saves abRecord as pszName in the open folder fdFolder.
void SaveIntoFolder(int fdFolder, const char *pszName, const unsigned char *abRecord) {
  struct stat st;
  bool fExists = fstatat(fdFolder, pszName, &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!fExists && errno != ENOENT) return;
  if (fExists && S_ISLNK(st.st_mode)) fExists = false;  // a dangling link: replaced by a file
  if (fExists) {
    if (!S_ISREG(st.st_mode)) return;  // a directory of that name, say
    // Read-only: no write bit at all (which binds root as well), or none for this user.
    if ((st.st_mode & 0222) == 0 || faccessat(fdFolder, pszName, W_OK, AT_EACCESS) != 0) return;
    if (FileHoldsRecord(fdFolder, pszName, abRecord)) return;  // nothing to write
    // A rename would leave the other hard links with the old bytes.
    if (st.st_nlink > 1 && !IsStickyForAll(fdFolder)) {
      WriteInPlace(fdFolder, pszName, abRecord);
      return;
    }
  }
  if (ReplaceWhole(fdFolder, pszName, fExists ? &st : nullptr, abRecord) == REPLACE_IMPOSSIBLE &&
      fExists)
    WriteInPlace(fdFolder, pszName, abRecord);
}

}  // namespace

void LoadProfile(void) {
  // Read over the current record, so the bytes a short file does not cover stay as they are.
  unsigned char abRecord[CB_PROFILERECORD];
  EncodeRecord(&profile, abRecord);

  // Only a regular file counts as opened: a directory of that name opens on this system but
  // reads nothing. O_NONBLOCK keeps a FIFO of that name from stalling the start.
  int fd = ProfileLinksAreTrusted() ? open(SZ_PROFILEFILE, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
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
  if (!ProfileLinksAreTrusted()) return;  // a link planted in /tmp, say: nothing is written

  // The file to replace: NURVO.PFL itself, or the file its symbolic link names, so that a
  // link stays a link. A dangling link is replaced by a file of its own.
  char szTarget[PATH_MAX];
  std::strcpy(szTarget, SZ_PROFILEFILE);
  struct stat stLink;
  if (lstat(SZ_PROFILEFILE, &stLink) == 0 && S_ISLNK(stLink.st_mode) &&
      realpath(SZ_PROFILEFILE, szTarget) == nullptr) {
    if (errno != ENOENT) return;  // a loop of links: no file can be written there
    std::strcpy(szTarget, SZ_PROFILEFILE);
  }

  char szFolder[PATH_MAX];
  if (!FolderOf(szTarget, szFolder, sizeof szFolder)) return;
  const char *pchSlash = std::strrchr(szTarget, '/');
  const char *pszName = pchSlash ? pchSlash + 1 : szTarget;
  int fdFolder = open(szFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder < 0) return;
  SaveIntoFolder(fdFolder, pszName, abRecord);
  RemoveStrayFiles(fdFolder, pszName);
  close(fdFolder);
}
