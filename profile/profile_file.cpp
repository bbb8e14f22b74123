// profile_file.cpp: LoadProfile and SaveProfile. The record is encoded field by field, so the
// file layout (52 bytes, little-endian, dStateTax at offset 36) does not depend on how the
// compiler lays out PAYPROFILE. The file is found and judged on descriptors (links one by one,
// every open checked against what was judged), never by a name looked up again. A save
// replaces the file whole through a new file and a rename, writes in place only where a rename
// cannot keep the file what it was, and clears away the new files of this user's killed saves.
#include "profile/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "profile/profile.h"

namespace {

void PutLittleEndian(unsigned char* pb, uint64_t ullValue, size_t cb) {
  for (size_t i = 0; i < cb; ++i) pb[i] = (unsigned char)(ullValue >> (8 * i));
}

uint64_t GetLittleEndian(const unsigned char* pb, size_t cb) {
  uint64_t ullValue = 0;
  for (size_t i = 0; i < cb; ++i) ullValue |= (uint64_t)pb[i] << (8 * i);
  return ullValue;
}

void PutDouble(unsigned char* pb, double d) {
  uint64_t ullBits;
  std::memcpy(&ullBits, &d, sizeof ullBits);
  PutLittleEndian(pb, ullBits, 8);
}

double GetDouble(const unsigned char* pb) {
  uint64_t ullBits = GetLittleEndian(pb, 8);
  double d;
  std::memcpy(&d, &ullBits, sizeof d);
  return d;
}

void EncodeRecord(const PAYPROFILE* pprf, unsigned char* abRecord) {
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

void DecodeRecord(const unsigned char* abRecord, PAYPROFILE* pprf) {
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

bool WriteAllAt(int fd, const unsigned char* pb, size_t cb) {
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

bool IsStickyForAll(const struct stat* pstFolder) {
  return (pstFolder->st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

bool IsStickyForAll(int fdFolder) {
  struct stat st;
  return fstat(fdFolder, &st) != 0 || IsStickyForAll(&st);  // unknown counts as shared
}

// The kernel's protected_symlinks and protected_regular rules, kept here whether the kernel
// keeps them or not: in a sticky folder that everybody may write to (/tmp), an entry that
// belongs to neither this user nor the folder's owner is not used, so nobody can plant there a
// link that leads a load or a save to a file of their choosing, or a file that takes the
// user's settings. Anywhere else everything counts.
bool MayUse(int fdFolder, const struct stat* pstEntry) {
  struct stat stFolder;
  if (fstat(fdFolder, &stFolder) != 0) return false;
  return !IsStickyForAll(&stFolder) || pstEntry->st_uid == geteuid() ||
         pstEntry->st_uid == stFolder.st_uid;
}

bool IsSameFile(const struct stat* pst1, const struct stat* pst2) {
  return pst1->st_dev == pst2->st_dev && pst1->st_ino == pst2->st_ino;
}

// Where the profile file is: its folder (an O_PATH descriptor), its name there, and what that
// name held when it was judged. Everything after that goes through the folder's descriptor and
// through descriptors checked against stFound, never through the path again.
typedef struct {
  int fdFolder;
  char szName[NAME_MAX + 1];
  bool fFound;          // false: nothing of that name, a file is to be made there
  struct stat stFound;  // the entry itself, never followed
} PROFILEPLACE;

// Finds NURVO.PFL, following symbolic links one path component at a time, each link judged on
// the descriptor that names it (O_PATH | O_NOFOLLOW) and read from that descriptor, so that a
// name changed between two looks cannot slip a link or a file past the rule of MayUse. A
// dangling link leads to the place where its target is to be made, as opening it for writing
// would. False when the file may not be used at all (an entry someone else planted, a loop of
// links, a path that leads nowhere); then *pplace holds no descriptor.
bool FindProfileFile(PROFILEPLACE* pplace) {
  char szRest[PATH_MAX];  // what is still to be walked, from fdFolder
  std::strcpy(szRest, SZ_PROFILEFILE);
  int fdFolder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  int cLinks = 0;
  while (fdFolder >= 0) {
    if (szRest[0] == '/') {
      close(fdFolder);
      fdFolder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      size_t cchSlashes = std::strspn(szRest, "/");
      std::memmove(szRest, szRest + cchSlashes, std::strlen(szRest + cchSlashes) + 1);
      continue;
    }
    // The next component; a path that ends in a slash or a dot names a folder, not a file.
    char* pchSlash = std::strchr(szRest, '/');
    size_t cchComponent = pchSlash ? (size_t)(pchSlash - szRest) : std::strlen(szRest);
    const char* pszAfter = pchSlash ? pchSlash + std::strspn(pchSlash, "/") : "";
    bool fLast = *pszAfter == '\0';
    char szComponent[NAME_MAX + 1];
    if (cchComponent == 0 || cchComponent > NAME_MAX || (fLast && pchSlash)) break;
    std::memcpy(szComponent, szRest, cchComponent);
    szComponent[cchComponent] = '\0';
    if (fLast && (std::strcmp(szComponent, ".") == 0 || std::strcmp(szComponent, "..") == 0)) break;

    int fd = openat(fdFolder, szComponent, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
      if (errno != ENOENT || !fLast) break;
      pplace->fdFolder = fdFolder;
      std::strcpy(pplace->szName, szComponent);
      pplace->fFound = false;
      return true;
    }
    if (fstat(fd, &st) != 0) {
      close(fd);
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      char szLink[PATH_MAX];
      ssize_t cchLink =
          ++cLinks <= 40 && MayUse(fdFolder, &st) ? readlinkat(fd, "", szLink, sizeof szLink) : -1;
      close(fd);
      if (cchLink <= 0 || (size_t)cchLink >= sizeof szLink) break;
      szLink[cchLink] = '\0';
      // The link's text takes the place of its component.
      char szNext[PATH_MAX];
      int cchNext = fLast ? std::snprintf(szNext, sizeof szNext, "%s", szLink)
                          : std::snprintf(szNext, sizeof szNext, "%s/%s", szLink, pszAfter);
      if (cchNext < 0 || (size_t)cchNext >= sizeof szNext) break;
      std::strcpy(szRest, szNext);
      continue;
    }
    if (fLast) {
      close(fd);
      if (!MayUse(fdFolder, &st)) break;
      pplace->fdFolder = fdFolder;
      std::strcpy(pplace->szName, szComponent);
      pplace->fFound = true;
      pplace->stFound = st;
      return true;
    }
    close(fdFolder);
    fdFolder = fd;  // "." and ".." included: they are folders
    if (!S_ISDIR(st.st_mode)) break;
    std::memmove(szRest, pszAfter, std::strlen(pszAfter) + 1);
  }
  if (fdFolder >= 0) close(fdFolder);
  return false;
}

// Opens the file that FindProfileFile found, never through a link, with flOpen (O_RDONLY,
// O_WRONLY or O_RDWR); -1 unless what opened is the regular file that was judged. O_NONBLOCK
// and O_NOCTTY: should a FIFO or a terminal have taken the name since, it neither stalls the
// open nor becomes the controlling terminal.
int OpenFoundFile(const PROFILEPLACE* pplace, int flOpen) {
  int fd = openat(pplace->fdFolder, pplace->szName,
                  flOpen | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 &&
      (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !IsSameFile(&st, &pplace->stFound))) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// A descriptor of the same folder that can be listed and flushed (an O_PATH one can do
// neither); -1 when the folder may not be read.
int OpenFolderItself(int fdFolder) {
  return openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A save's new file is named "<name>.<pid>.<n>.tmp" beside the file it replaces; the saving
// process holds an open-file-description lock on it until the rename. A file of exactly that
// pattern that nobody holds is what a killed save left behind.
bool IsTempFileName(const char* pszEntry, const char* pszName) {
  size_t cchName = std::strlen(pszName);
  if (std::strncmp(pszEntry, pszName, cchName) != 0) return false;
  const char* pch = pszEntry + cchName;
  for (int iNumber = 0; iNumber < 2; ++iNumber) {
    if (*pch++ != '.') return false;
    const char* pchDigits = pch;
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

// What a killed save of this user can have left: a new file stays its saver's own, with one
// name, until its record is on disk, so it is this user's regular file of 0 or 52 bytes.
bool IsOwnStray(const struct stat* pst) {
  return S_ISREG(pst->st_mode) && pst->st_uid == geteuid() && pst->st_nlink == 1 &&
         (pst->st_size == 0 || pst->st_size == CB_PROFILERECORD);
}

// Removes pszEntry when it is what a killed save of this user left and no save holds it. The
// lock taken here also keeps a save that has just created that name from taking it: that save
// then moves on to another name. Another user's file is never opened, nor anything but a
// regular file (opening a device can do things of its own).
void RemoveIfAbandoned(int fdFolder, const char* pszEntry) {
  struct stat st, stNamed;
  if (fstatat(fdFolder, pszEntry, &stNamed, AT_SYMLINK_NOFOLLOW) != 0 || !IsOwnStray(&stNamed))
    return;
  const int flOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  short sLock = F_RDLCK;
  int fd = openat(fdFolder, pszEntry, O_RDONLY | flOpen);
  if (fd < 0 && errno == EACCES) {
    sLock = F_WRLCK;
    fd = openat(fdFolder, pszEntry, O_WRONLY | flOpen);
  }
  if (fd < 0) return;
  if (fstat(fd, &st) == 0 && IsOwnStray(&st) && LockWholeFile(fd, sLock) &&
      fstatat(fdFolder, pszEntry, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(&st, &stNamed))
    unlinkat(fdFolder, pszEntry, 0);
  close(fd);  // and with it the lock
}

// Removes what killed saves of pszName left in its folder.
void RemoveStrayFiles(int fdFolder, const char* pszName) {
  int fdList = OpenFolderItself(fdFolder);
  if (fdList < 0) return;
  DIR* pdir = fdopendir(fdList);
  if (!pdir) {
    close(fdList);
    return;
  }
  while (struct dirent* pent = readdir(pdir))
    if (IsTempFileName(pent->d_name, pszName)) RemoveIfAbandoned(fdFolder, pent->d_name);
  closedir(pdir);
}

// Creates and locks a new file beside pszName with permission bits mode, its name into szTemp;
// -1 when none can be made.
int CreateTempFile(int fdFolder, const char* pszName, mode_t mode, char* szTemp, size_t cbTemp) {
  for (int n = 0; n < 100; ++n) {
    int cch = std::snprintf(szTemp, cbTemp, "%s.%ld.%d.tmp", pszName, (long)getpid(), n);
    if (cch < 0 || (size_t)cch >= cbTemp) return -1;
    int fd = openat(fdFolder, szTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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

// True when the name, a list of zero-terminated names of cbList bytes, is in it.
bool IsInNameList(const char* pszName, const char* pchList, ssize_t cbList) {
  for (const char* pch = pchList; pch < pchList + cbList; pch += std::strlen(pch) + 1)
    if (std::strcmp(pch, pszName) == 0) return true;
  return false;
}

// The names of fd's extended attributes into achList; 0 where the file system keeps none, -1
// when they cannot be listed (or do not fit: such a file is then written in place).
ssize_t ListAttributes(int fd, char* achList, size_t cbList) {
  ssize_t cb = flistxattr(fd, achList, cbList);
  return cb < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP) ? 0 : cb;
}

// Gives fdNew exactly the extended attributes of fdOld, its ACL (system.posix_acl_access)
// included, and takes away those fdNew has and fdOld has not (from a folder's default ACL, say).
// An attribute fdNew already has with the same value is left alone, so a security label the
// new file was given anyway needs no right to set it. False when any could not be carried.
bool CopyAttributes(int fdOld, int fdNew) {
  char achOld[8192], achNew[8192], abOld[8192], abNew[8192];
  ssize_t cbOld = ListAttributes(fdOld, achOld, sizeof achOld);
  ssize_t cbNew = ListAttributes(fdNew, achNew, sizeof achNew);
  if (cbOld < 0 || cbNew < 0) return false;
  for (const char* pch = achNew; pch < achNew + cbNew; pch += std::strlen(pch) + 1)
    if (!IsInNameList(pch, achOld, cbOld) && fremovexattr(fdNew, pch) != 0) return false;
  for (const char* pch = achOld; pch < achOld + cbOld; pch += std::strlen(pch) + 1) {
    ssize_t cbValue = fgetxattr(fdOld, pch, abOld, sizeof abOld);
    if (cbValue < 0) return false;
    ssize_t cbHas = fgetxattr(fdNew, pch, abNew, sizeof abNew);
    if (cbHas == cbValue && std::memcmp(abNew, abOld, (size_t)cbValue) == 0) continue;
    if (fsetxattr(fdNew, pch, abOld, (size_t)cbValue, 0) != 0) return false;
  }
  return true;
}

// Gives the new file fd the identity of the old file fdOld: owner and group, extended
// attributes and ACL, and the exact permission bits (last, since a change of owner may clear
// the set-id bits and an ACL sets the group bits). True only when all of it holds.
bool TakeIdentity(int fd, int fdOld, const struct stat* pstOld) {
  struct stat st;
  // A folder with the set-group-id bit gives new files its group: compare with the new file.
  if (fstat(fd, &st) != 0) return false;
  if ((st.st_uid != pstOld->st_uid || st.st_gid != pstOld->st_gid) &&
      fchown(fd, pstOld->st_uid, pstOld->st_gid) != 0)
    return false;
  if (!CopyAttributes(fdOld, fd) || fchmod(fd, pstOld->st_mode & 07777) != 0 || fstat(fd, &st) != 0)
    return false;
  return st.st_uid == pstOld->st_uid && st.st_gid == pstOld->st_gid &&
         (st.st_mode & 07777) == (pstOld->st_mode & 07777);
}

enum { REPLACED, REPLACE_FAILED, REPLACE_IMPOSSIBLE };

// Replaces the found file whole: the record goes to a new file, reaches the disk and is renamed
// over the old file (fdOld, pstOld; -1 and null when there is none), whose identity it takes
// just before the rename. Until then the new file is the saver's own (and, where it replaces a
// file, nobody else's to read), so that a save killed before that leaves what the next save's
// clean-up removes.
// REPLACE_IMPOSSIBLE when no new file can be made there or the old file's owner, group,
// attributes or permission bits cannot be kept; REPLACE_FAILED when the new file could not be
// written (the old one stays).
int ReplaceWhole(const PROFILEPLACE* pplace, int fdOld, const struct stat* pstOld,
                 const unsigned char* abRecord) {
  char szTemp[NAME_MAX + 64];
  int fd =
      CreateTempFile(pplace->fdFolder, pplace->szName, pstOld ? 0600 : 0666, szTemp, sizeof szTemp);
  if (fd < 0) return REPLACE_IMPOSSIBLE;

  int iResult = REPLACE_FAILED;
  if (WriteAllAt(fd, abRecord, CB_PROFILERECORD) && fsync(fd) == 0) {
    if (pstOld && !TakeIdentity(fd, fdOld, pstOld)) iResult = REPLACE_IMPOSSIBLE;
    else if (renameat(pplace->fdFolder, szTemp, pplace->fdFolder, pplace->szName) == 0)
      iResult = REPLACED;
    else if (errno == EPERM || errno == EACCES)
      iResult = REPLACE_IMPOSSIBLE;  // a sticky folder keeps another user's file from a rename
  }
  if (iResult != REPLACED) unlinkat(pplace->fdFolder, szTemp, 0);
  close(fd);
  if (iResult == REPLACED) {  // makes the rename durable; a failure costs only that
    int fdSync = OpenFolderItself(pplace->fdFolder);
    if (fdSync >= 0) {
      fsync(fdSync);
      close(fdSync);
    }
  }
  return iResult;
}

// The fallback where the file cannot be replaced: the record over the first 52 bytes of the
// open file, then the length cut to 52, then flushed. Not atomic.
void WriteInPlace(int fd, const unsigned char* abRecord) {
  if (WriteAllAt(fd, abRecord, CB_PROFILERECORD) && ftruncate(fd, CB_PROFILERECORD) == 0) fsync(fd);
}

// True when the open file fd (pst) is one record that equals abRecord.
bool FileHoldsRecord(int fd, const struct stat* pst, const unsigned char* abRecord) {
  unsigned char abFile[CB_PROFILERECORD];
  size_t cbRead = 0;
  while (pst->st_size == CB_PROFILERECORD && cbRead < sizeof abFile) {
    ssize_t cb = pread(fd, abFile + cbRead, sizeof abFile - cbRead, (off_t)cbRead);
    if (cb < 0 && errno == EINTR) continue;
    if (cb <= 0) break;  // a file opened for writing only reads nothing
    cbRead += (size_t)cb;
  }
  return cbRead == CB_PROFILERECORD && std::memcmp(abFile, abRecord, CB_PROFILERECORD) == 0;
}

// Saves abRecord at the place FindProfileFile found.
void SaveAtPlace(const PROFILEPLACE* pplace, const unsigned char* abRecord) {
  if (!pplace->fFound) {
    ReplaceWhole(pplace, -1, nullptr, abRecord);  // a new file, also a dangling link's target
    return;
  }
  if (!S_ISREG(pplace->stFound.st_mode)) return;      // a directory of that name, say
  if ((pplace->stFound.st_mode & 0222) == 0) return;  // read-only, which binds root as well
  // Opening for writing asks whether this user may write the file; a file that cannot be read
  // is opened for writing only.
  int fdOld = OpenFoundFile(pplace, O_RDWR);
  if (fdOld < 0 && errno == EACCES) fdOld = OpenFoundFile(pplace, O_WRONLY);
  if (fdOld < 0) return;  // not this user's to write, or no longer the file that was judged
  struct stat st;
  if (fstat(fdOld, &st) == 0 && !FileHoldsRecord(fdOld, &st, abRecord)) {
    // A rename would leave the other hard links with the old bytes. In a sticky folder that
    // everybody may write to, though, anyone may have linked a file of this user's under that
    // name (where the kernel's protected_hardlinks is off): there it is replaced, never
    // written through.
    bool fShared = IsStickyForAll(pplace->fdFolder);
    if (st.st_nlink > 1 && !fShared) WriteInPlace(fdOld, abRecord);
    else if (ReplaceWhole(pplace, fdOld, &st, abRecord) == REPLACE_IMPOSSIBLE &&
             (st.st_nlink == 1 || !fShared))
      WriteInPlace(fdOld, abRecord);
  }
  close(fdOld);
}

}  // namespace

void LoadProfile(void) {
  // Read over the current record, so the bytes a short file does not cover stay as they are.
  unsigned char abRecord[CB_PROFILERECORD];
  EncodeRecord(&profile, abRecord);

  // Only a regular file counts as opened (a directory of that name opens on this system but
  // reads nothing), judged before the open and checked again on the open descriptor, so that
  // neither a device nor a FIFO is ever read.
  PROFILEPLACE place;
  int fd = -1;
  if (FindProfileFile(&place)) {
    if (place.fFound && S_ISREG(place.stFound.st_mode)) fd = OpenFoundFile(&place, O_RDONLY);
    close(place.fdFolder);
  }
  if (fd < 0) {
    profile.idStatus = IDR_DEFAULTSTATUS;
    profile.idPayCycle = IDR_DEFAULTPAYCYCLE;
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
  // The file to write: NURVO.PFL itself, or the file its symbolic link names (made where it is
  // missing), so that a link stays a link. Nothing when it may not be used.
  PROFILEPLACE place;
  if (!FindProfileFile(&place)) return;
  SaveAtPlace(&place, abRecord);
  RemoveStrayFiles(place.fdFolder, place.szName);
  close(place.fdFolder);
}
