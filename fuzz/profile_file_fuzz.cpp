// profile_file_fuzz.cpp: any bytes of any length as "NURVO.PFL", loaded as at start-up. The
// values must be the first 52 bytes read field by field (zeros past the end), every profile
// text ended within its capacity, the next save exactly those 52 bytes and nothing else left in
// the folder; then the summary of the loaded profile is computed and its figures formatted.
#include <dirent.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/summary.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace {

// Every name in the current folder but . and ..
std::string folderEntries() {
  std::string names;
  DIR* folder = opendir(".");
  if (!folder) return names;
  while (dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names += names.empty() ? "" : " ";
    names += entry->d_name;
  }
  closedir(folder);
  return names;
}

template <typename T>
T field(const uint8_t* record, size_t offset) {
  // Little-endian, whatever the host does.
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    bits |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkText(const char* name, const char* text, size_t capacity) {
  FUZZ_CHECK(std::memchr(text, 0, capacity) != nullptr,
             "%s: expected a text ended within its %zu bytes, saw \"%.*s\" unended", name, capacity,
             static_cast<int>(capacity), text);
}

// A figure as the Earnings Summary shows it: two decimals in full, as printf writes them.
void checkFigure(const char* name, double figure) {
  char text[320];
  std::memset(text, 'X', sizeof text);
  FormatFixed2(text, sizeof text, figure);
  const std::string expected = fuzz::printfFixed(figure, 2);
  FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr && expected == text,
             "%s = %.17g: expected \"%s\", saw \"%.40s\"", name, figure, expected.c_str(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setInput(data, size);
  fuzz::PrivateFolder folder;
  fuzz::writeFile(SZ_PROFILEFILE, data, size);

  // As at program start: the values zero; the texts filled with junk and no terminator, so a
  // text that the load does not end properly shows.
  std::memset(&profile, 0, sizeof profile);
  for (char* text : {szRate, szHours, szInsurance, szFactor, szStateTax})
    std::memset(text, '7', CB_DECIMALTEXT);
  for (char* text : {szWeeks, szExemptions}) std::memset(text, '7', CB_INTEGERTEXT);
  LoadProfile();

  uint8_t record[CB_PROFILERECORD] = {};
  std::memcpy(record, data, size < sizeof record ? size : sizeof record);
  FUZZ_CHECK(sameBits(profile.dRate, field<double>(record, 0)),
             "dRate: expected bytes 0-7, saw %.17g", profile.dRate);
  FUZZ_CHECK(sameBits(profile.dHours, field<double>(record, 8)),
             "dHours: expected bytes 8-15, saw %.17g", profile.dHours);
  FUZZ_CHECK(sameBits(profile.dInsurance, field<double>(record, 16)),
             "dInsurance: expected bytes 16-23, saw %.17g", profile.dInsurance);
  FUZZ_CHECK(sameBits(profile.dFactor, field<double>(record, 24)),
             "dFactor: expected bytes 24-31, saw %.17g", profile.dFactor);
  FUZZ_CHECK(profile.sWeeks == field<int16_t>(record, 32), "sWeeks: expected %d, saw %d",
             field<int16_t>(record, 32), profile.sWeeks);
  FUZZ_CHECK(profile.sExemptions == field<int16_t>(record, 34), "sExemptions: expected %d, saw %d",
             field<int16_t>(record, 34), profile.sExemptions);
  FUZZ_CHECK(sameBits(profile.dStateTax, field<double>(record, 36)),
             "dStateTax: expected bytes 36-43, saw %.17g", profile.dStateTax);
  FUZZ_CHECK(profile.idStatus == field<uint32_t>(record, 44), "idStatus: expected %u, saw %u",
             field<uint32_t>(record, 44), profile.idStatus);
  FUZZ_CHECK(profile.idPayCycle == field<uint32_t>(record, 48), "idPayCycle: expected %u, saw %u",
             field<uint32_t>(record, 48), profile.idPayCycle);

  checkText("szRate", szRate, CB_DECIMALTEXT);
  checkText("szHours", szHours, CB_DECIMALTEXT);
  checkText("szInsurance", szInsurance, CB_DECIMALTEXT);
  checkText("szFactor", szFactor, CB_DECIMALTEXT);
  checkText("szWeeks", szWeeks, CB_INTEGERTEXT);
  checkText("szExemptions", szExemptions, CB_INTEGERTEXT);
  checkText("szStateTax", szStateTax, CB_DECIMALTEXT);

  SaveProfile();
  std::string saved = fuzz::readFile(SZ_PROFILEFILE);
  FUZZ_CHECK(
      saved.size() == CB_PROFILERECORD && std::memcmp(saved.data(), record, CB_PROFILERECORD) == 0,
      "SaveProfile: expected the 52 bytes loaded, saw %zu bytes", saved.size());
  std::string entries = folderEntries();
  FUZZ_CHECK(entries == SZ_PROFILEFILE, "SaveProfile: expected only %s in its folder, saw \"%s\"",
             SZ_PROFILEFILE, entries.c_str());

  // The Earnings Summary of what was loaded: refresh from the texts, compute, format.
  const ULONG idStatus = profile.idStatus, idPayCycle = profile.idPayCycle;
  RefreshProfileValues();
  FUZZ_CHECK(profile.idStatus == idStatus && profile.idPayCycle == idPayCycle,
             "RefreshProfileValues: expected status %u and pay cycle %u kept, saw %u and %u",
             idStatus, idPayCycle, profile.idStatus, profile.idPayCycle);
  ComputeEarningsSummary();
  const struct {
    const char* name;
    double figure;
    // clang-format off
  } figures[] = {
      {"dBilling", summary.dBilling},         {"dSalary", summary.dSalary},
      {"dFederal", summary.dFederal},         {"dState", summary.dState},
      {"dCheck", summary.dCheck},             {"dAnnualBilling", summary.dAnnualBilling},
      {"dAnnualSalary", summary.dAnnualSalary}, {"dAnnualCheck", summary.dAnnualCheck},
      {"dAnnualMedical", summary.dAnnualMedical}, {"dAnnualEmpFICA", summary.dAnnualEmpFICA},
      {"dSocSec", summary.dSocSec},           {"dMedicare", summary.dMedicare},
      {"dMonthlySalary", summary.dMonthlySalary}, {"dMonthlyCheck", summary.dMonthlyCheck},
      {"dBalanceAnnual", summary.dBalanceAnnual}, {"dBalanceMonthly", summary.dBalanceMonthly},
  };
  // clang-format on
  for (const auto& f : figures) checkFigure(f.name, f.figure);
  return 0;
}
