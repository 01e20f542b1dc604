#pragma once
// The sort key of a holiday date and the compaction of a holiday file: deleted
// records dropped, the rest sorted by date and written back without gaps.

#include <QString>
#include <vector>

#include "holidays/holiday_tables.h"

namespace tk {

// Which of the two holiday lists an editor or a compaction works on.
enum class HolidayListKind { National, Special };

// The file of a list (bare name, current directory).
QString HolidayFileName(HolidayListKind kind);

// Serial day number of a date given as shifted year and month (January and February
// as months 13 and 14 of the year before, any other month m as m + 1):
// Int(365.25 Y) - Int(Y / 100) + Int(Y / 400) + Int(30.6001 M) + D - 478164.
double FNA(double year, double month, double day);

// The sort key of a record's three fields: read leniently, shifted, then FNA.
// tables receives the shifted values in fnaYear, fnaMonth and fnaDay.
double HolidaySortKey(HolidayTables& tables, const QString& year, const QString& month, const QString& day);

// The surviving records in key order with their keys.
struct CompactedHolidays {
  std::vector<HolidayRecord> records;
  std::vector<double> keys;
};

// Drops the deleted records and sorts the rest by ascending key in the order of a
// selection sort: each pass swaps the first strictly smallest entry into place, so
// records of equal key may change their order.
CompactedHolidays CompactHolidayRecords(HolidayTables& tables, const std::vector<HolidayRecord>& records);

// Where the selection sort above takes each entry: entry k of the result is the index
// of the key that ends up at place k. Each pass i keeps place i unless a later key is
// strictly smaller (so a NaN at place i stays, and a NaN later is never taken), takes
// the first of the smallest otherwise, and swaps. O(n log n).
std::vector<size_t> SelectionSortOrder(std::vector<double> keys);

// Compacts and sorts one holiday file: reads it, refills that list's year, month,
// day and key tables at 1..n (entries after n are left as they were), and replaces
// the file through a temporary file. Returns n. Throws HolidayFileError when the file
// cannot be read or written; the file is then unchanged.
int CompactHolidayFile(HolidayTables& tables, HolidayListKind kind, const QString& path);

}  // namespace tk
