#pragma once
// The built-in table of national and substitute holidays, 2020 to 2051, and the
// maintenance operation that writes it into Saizitsu.dat.

#include <QString>
#include <vector>

#include "holidays/holiday_tables.h"

namespace tk {

struct BuiltinYear {
  int year;
  std::vector<const char*> dates;  // "MMDD" in writing order
};

// The table in writing order.
const std::vector<BuiltinYear>& BuiltinHolidayTable();

// Writes the table into Saizitsu.dat (in dir, or the current directory), replacing
// whatever the file held, and fills entries 1..n of the national arrays with it.
// The file is replaced through a temporary file, so a failure leaves the old one.
// Returns the number of records written. Throws HolidayFileError on failure.
int Saizi2Get(HolidayTables& tables, const QString& dir = QString());

// The completion message of the operation.
QString Saizi2GetCompletionText();
inline const QString kProgramTitle = QStringLiteral("TEKARIMO");

}  // namespace tk
