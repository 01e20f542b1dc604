#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QPageLayout>
#include <QPageSize>

namespace tk::test {

WorkDir::WorkDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
WorkDir::~WorkDir() { QDir::setCurrent(old_); }

void WorkDir::Write(const QString& name, const QByteArray& bytes) const {
  QFile f(file(name));
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

QByteArray WorkDir::Read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WorkDir::Exists(const QString& name) const { return QFile::exists(file(name)); }

void WorkDir::CopyData(const QString& name) const {
  QFile::remove(file(name));
  QFile::copy(QStringLiteral(TEKARIMO_DATA_DIR) + u'/' + name, file(name));
  QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

QString PdfText(const QString& path) { return QString::fromUtf8(RunTool("pdftotext", {"-layout", path, "-"})); }

QString PdfInfo(const QString& path) { return QString::fromUtf8(RunTool("pdfinfo", {path})); }

Rig::Rig(const QString& pdfPath) {
  qprinter.setOutputFormat(QPrinter::PdfFormat);
  qprinter.setOutputFileName(pdfPath.isEmpty() ? QDir::current().filePath(QStringLiteral("out.pdf")) : pdfPath);
  qprinter.setPageSize(QPageSize(QPageSize::A4));
  qprinter.setPageOrientation(QPageLayout::Portrait);
  printer = std::make_unique<PrinterSurface>(qprinter);
  canvas = std::make_unique<PreviewCanvas>(96, 96);
  ctx = std::make_unique<AppContext>(AppContext{state, dialogs, *printer, *canvas});
}

void Rig::SetLandscape(bool landscape) {
  qprinter.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

}  // namespace tk::test
