/*
 * Reads the command lines of the maintenance tools and shows raw byte names on a terminal.
 * ReadToolCommandLine scans argv once and stops at the first help request or fault. AnswerToolCall
 * turns that reading into output and an exit code, or returns nothing when the tool should run.
 * ShownName walks the bytes with a strict UTF-8 check and escapes bad bytes and control
 * characters. DecodeFileName accepts a name only when Qt's decoding gives back the same bytes.
 */
#include "app/command_line.h"

#include <QFile>
#include <cstdio>

namespace tk {

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0 when none starts there.
qsizetype Utf8Length(const QByteArray& s, qsizetype i) {
  const uchar c = uchar(s.at(i));
  if (c < 0x80) return 1;
  qsizetype n = 0;
  // The second byte's range is narrowed for some lead bytes. E0 needs A0 to BF, so E0 80 80
  // (overlong) gives 0. ED needs 80 to 9F, which excludes the surrogates.
  uchar low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut short by the end of the bytes gives 0, so only its lead byte gets escaped.
  if (n > s.size() - i) return 0;
  const uchar second = uchar(s.at(i + 1));
  if (second < low || second > high) return 0;
  for (qsizetype k = 2; k < n; ++k) {
    const uchar b = uchar(s.at(i + k));
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return n;
}

// Counts C0 controls and DEL as controls, and for two-byte sequences C2 80 to C2 9F (the C1
// controls).
bool IsControl(const QByteArray& s, qsizetype i, qsizetype n) {
  const uchar c = uchar(s.at(i));
  if (n == 1) return c < 0x20 || c == 0x7F;
  return n == 2 && c == 0xC2 && uchar(s.at(i + 1)) < 0xA0;  // U+0080 to U+009F
}

void AppendEscaped(QString& out, uchar b) {
  // Two lowercase hex digits: byte 0x1B becomes "\x1b".
  out += QStringLiteral("\\x%1").arg(uint(b), 2, 16, QLatin1Char('0'));
}

}  // namespace

ToolCommandLine ReadToolCommandLine(int argc, const char* const* argv, const QStringList& known, int minOperands,
                                    int maxOperands) {
  ToolCommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    // Only the first "--" ends the options; any later "--" is kept as an operand.
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.verdict = ToolCommandLine::Verdict::Help;
      return line;
    } else if (options && arg.startsWith('-')) {
      const QString option = QString::fromLatin1(arg);
      if (!known.contains(option)) {
        line.verdict = ToolCommandLine::Verdict::Wrong;
        line.fault = QStringLiteral("unknown option %1").arg(ShownName(arg));
        return line;
      }
      line.options.append(option);
    } else if (arg.isEmpty()) {
      // As from an unset variable: no name at all, never the current folder.
      line.verdict = ToolCommandLine::Verdict::Wrong;
      line.fault = QStringLiteral("empty argument");
      return line;
    } else {
      line.operands.append(arg);
    }
  }
  // Operand counts are checked only after the whole scan, and too many is tested before too few.
  if (line.operands.size() > maxOperands) {
    line.verdict = ToolCommandLine::Verdict::Wrong;
    line.fault = QStringLiteral("too many arguments");
  } else if (line.operands.size() < minOperands) {
    line.verdict = ToolCommandLine::Verdict::Wrong;
    line.fault = QStringLiteral("missing argument");
  }
  return line;
}

bool DecodeFileName(const QByteArray& raw, QString* name) {
  const QString decoded = QFile::decodeName(raw);
  // The bytes must survive a decode and re-encode unchanged. Otherwise the decoded name would open
  // a different file.
  if (QFile::encodeName(decoded) != raw) return false;
  if (name) *name = decoded;
  return true;
}

QString ShownName(const QByteArray& raw) {
  QString out;
  for (qsizetype i = 0; i < raw.size();) {
    const qsizetype n = Utf8Length(raw, i);
    if (n == 0 || IsControl(raw, i, n)) {
      // A byte that starts no valid sequence is escaped alone, and reading resumes at the next
      // byte. A control character has its whole sequence escaped, so C2 85 becomes \xc2\x85.
      const qsizetype run = n == 0 ? 1 : n;
      for (qsizetype k = 0; k < run; ++k) AppendEscaped(out, uchar(raw.at(i + k)));
      i += run;
    } else {
      out += QString::fromUtf8(raw.constData() + i, n);
      i += n;
    }
  }
  return out;
}

std::optional<int> AnswerToolCall(const ToolCommandLine& line, const char* program, const char* usage) {
  if (line.verdict == ToolCommandLine::Verdict::Help) {
    std::fputs(usage, stdout);
    // Exit code 1 when stdout cannot be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (line.verdict == ToolCommandLine::Verdict::Wrong) {
    std::fprintf(stderr, "%s: %s\n%s", program, line.fault.toUtf8().constData(), usage);
    return 2;
  }
  return std::nullopt;
}

}  // namespace tk
