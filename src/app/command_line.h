#pragma once
// The command lines of the maintenance tools, and names from them as they can be shown.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tk {

struct ToolCommandLine {
  enum class Verdict { Run, Help, Wrong };
  Verdict verdict = Verdict::Run;
  QStringList options;      // the known options given, in order
  QByteArrayList operands;  // as given
  QString fault;            // what is wrong, for Wrong
};

// Reads argv[1] to argv[argc - 1] in order. "--help" or "-h" asks for help; an option
// of known is taken; any other argument starting with '-' is an unknown option (Wrong),
// up to a "--", after which every argument is an operand. Fewer operands than
// minOperands or more than maxOperands is Wrong too.
ToolCommandLine ReadToolCommandLine(int argc, const char* const* argv, const QStringList& known, int minOperands,
                                    int maxOperands);

// Answers a call that ends with its reading: for help the usage on stdout (0, or 1
// when stdout cannot be written), for a wrong call what is wrong and the usage on
// stderr (2). Nothing for a call to run.
std::optional<int> AnswerToolCall(const ToolCommandLine& line, const char* program, const char* usage);

// A name given as bytes (an argument, a directory entry), decoded as Qt decodes file
// names. False when those bytes would not come back from it (not valid UTF-8): Qt
// would then name another file.
bool DecodeFileName(const QByteArray& raw, QString* name);

// A name as it can be shown on a terminal: valid UTF-8 as it is, every other byte and
// every control character as \xHH.
QString ShownName(const QByteArray& raw);

}  // namespace tk
