// profile_file.h: the profile file "NURVO.PFL" in the current directory, one 52-byte
// little-endian PAYPROFILE record, read once at start-up and written at close.
#pragma once

#define SZ_PROFILEFILE   "NURVO.PFL"
#define CB_PROFILERECORD 52

// Reads the file into profile and formats the profile texts from it. Bytes the file does not
// cover keep their contents (zero at start); a file that cannot be opened as a regular file for
// reading sets idStatus IDR_MARRIEDJOINT and idPayCycle IDR_BIWEEKLY and leaves the texts alone;
// so does a symbolic link planted by someone else in a sticky folder that everybody may write to.
void LoadProfile(void);

// Writes profile to the file. The file is replaced whole or not at all: the record goes to a
// new file beside it, reaches the disk, and is renamed over the old one; a file that already
// holds the record is left as it is. Where no new file can be made, or a rename would lose the
// file's other hard links, owner or group, the record is written into the file in place (not
// atomic). A read-only file is left untouched, and so is everything behind a symbolic link
// that someone else planted in a sticky folder that everybody may write to. New files that
// killed saves left beside the file are removed. Nothing is ever reported.
void SaveProfile(void);
