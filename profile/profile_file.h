// profile_file.h: the profile file "NURVO.PFL" in the current directory, one 52-byte
// little-endian PAYPROFILE record, read once at start-up and written at close.
#pragma once

#define SZ_PROFILEFILE "NURVO.PFL"
#define CB_PROFILERECORD 52

// Reads the file into profile and formats the profile texts from it. Bytes the file does not
// cover keep their contents (zero at start); a file that cannot be opened as a regular file for
// reading sets idStatus IDR_DEFAULTSTATUS and idPayCycle IDR_DEFAULTPAYCYCLE and leaves the
// texts alone; so does, in a sticky folder that everybody may write to, a file or symbolic link
// that belongs to neither this user nor the folder's owner. Only a regular file is opened.
void LoadProfile(void);

// Writes profile to the file. The file is replaced whole or not at all: the record goes to a
// new file beside it, reaches the disk, takes the old file's owner, group, extended attributes
// (its ACL among them) and mode, and is renamed over it; a file that already holds the record
// is left as it is. Where no new file can be made, or a rename would lose the file's other hard
// links, owner, group or an attribute, the record is written into the file in place (not
// atomic). A symbolic link is followed, and a missing target made. A read-only file is left
// untouched, and so is whatever the load would not read. The new files that killed saves of
// this user left beside the file are removed. Nothing is ever reported.
void SaveProfile(void);
