// profile.h: the pay profile in its two forms, the values (PAYPROFILE, the global profile) and
// the seven profile texts, with the conversions between them: the decimal and integer
// conversions (text to value) and the "%.2f", "%.4f" and "%d" formats (value to text).
#pragma once

#include <cstddef>

#include "profile/types.h"

// Filing status: the radio buttons of the Personal Entry dialog, and the stored values.
// clang-format off
#define IDR_SINGLE          2212
#define IDR_MARRIEDJOINT    2213
#define IDR_MARRIEDSEPARATE 2214
#define IDR_HEADOFHOUSEHOLD 2215

// Pay cycle: the radio buttons of the Personal Entry dialog, and the stored values.
#define IDR_MONTHLY         2216
#define IDR_SEMIMONTHLY     2217
#define IDR_BIWEEKLY        2218
#define IDR_WEEKLY          2225
// clang-format on

// The settings in value form. The profile file has its own 52-byte layout (profile_file.h);
// this record's memory layout does not matter.
typedef struct {
  double dRate;       // hourly rate
  double dHours;      // hours worked in one pay period
  double dInsurance;  // insurance premium per month
  double dFactor;     // share of the billing paid as salary; 0 means all of it
  SHORT sWeeks;       // pay periods that make a year
  SHORT sExemptions;  // withholding exemptions claimed
  double dStateTax;   // state income tax rate, a fraction of the salary
  ULONG idStatus;     // IDR_SINGLE ... IDR_HEADOFHOUSEHOLD (any number after a foreign file)
  ULONG idPayCycle;   // IDR_MONTHLY ... IDR_WEEKLY (any number after a foreign file)
} PAYPROFILE;

extern PAYPROFILE profile;  // all zero at program start

// The start values, in one place for the program and its tests: the texts every run begins
// with (static contents, not formatted values: ".03" has no leading zero), and the filing
// status and pay cycle that a run without a profile file takes.
#define SZ_STARTRATE "25.00"
#define SZ_STARTHOURS "80.00"
#define SZ_STARTINSURANCE "500.00"
#define SZ_STARTFACTOR "0.8176"
#define SZ_STARTWEEKS "25"
#define SZ_STARTEXEMPTIONS "0"
#define SZ_STARTSTATETAX ".03"
#define IDR_DEFAULTSTATUS IDR_MARRIEDJOINT
#define IDR_DEFAULTPAYCYCLE IDR_BIWEEKLY

// Capacities of the profile texts in bytes, terminator included.
#define CB_DECIMALTEXT 12
#define CB_INTEGERTEXT 7

// The settings in text form, as the dialogs show and edit them.
extern char szRate[CB_DECIMALTEXT];
extern char szHours[CB_DECIMALTEXT];
extern char szInsurance[CB_DECIMALTEXT];
extern char szFactor[CB_DECIMALTEXT];
extern char szWeeks[CB_INTEGERTEXT];
extern char szExemptions[CB_INTEGERTEXT];
extern char szStateTax[CB_DECIMALTEXT];

// Sets the seven numeric values of profile from the texts; idStatus and idPayCycle stay.
// Always TRUE.
BOOL RefreshProfileValues(void);

// Sets the seven texts from the numeric values of profile.
void FormatProfileTexts(void);

// Decimal conversion: never refuses a text. Leading white space, an optional sign, then the
// longest decimal number (digits, an optional point and fraction, an optional exponent), or
// the words INFINITY, INF or NAN in any case; the rest is ignored; anything else is 0. The
// number is rounded to nearest binary64; past its range it is an infinity of its sign.
// Independent of the locale.
double ConvertDecimal(const char* pszText);

// Integer conversion: leading white space, an optional sign and the digits that follow; no
// digits give 0. The number is taken modulo 2^16 into a 16-bit signed value, as storing an int
// into a SHORT does (70000 gives 4464), however many digits follow: no overflow, no clamping.
SHORT ConvertInteger(const char* pszText);

// "%.Nf" of d into pszText, a buffer of cbText bytes (terminator included), N = cDecimals:
// correctly rounded, an exact halfway value to the even last digit (0.125 gives 0.12),
// "infinity", "-infinity", "nan", "-nan" for the special values, independent of the locale.
// Never more than cbText bytes: a value whose fixed form does not fit is written with fewer
// decimals, and failing that in the shortest exponent form with as many significant digits as
// fit ("1.234568e11"), cut rather than rounded where rounding up would pass the largest
// binary64; both read back by ConvertDecimal as nearly the same value. A buffer too small for
// every form receives "" (a 12-byte text always has room).
void FormatFixed(char* pszText, size_t cbText, double d, int cDecimals);
void FormatFixed2(char* pszText, size_t cbText, double d);  // "%.2f"
void FormatFixed4(char* pszText, size_t cbText, double d);  // "%.4f"

// "%d" of s into pszText, a buffer of cbText bytes; "" when the buffer is too small (under 7
// bytes for -32768).
void FormatInteger(char* pszText, size_t cbText, SHORT s);
