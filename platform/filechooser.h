#pragma once
#include <QString>

class QWidget;

namespace platform {

// The file-open dialog. Its file name persists between openings: it starts
// empty, an accepted choice replaces it and a cancel leaves it as it was.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Shows the dialog modally and returns the file name it holds when it closes.
    [[nodiscard]] virtual QString chooseFile(QWidget* parent, const QString& title,
                                             const QString& filter) = 0;
    [[nodiscard]] const QString& fileName() const { return fileName_; }
    // Replaces the remembered name, as an accepted choice does.
    void setFileName(const QString& name) { fileName_ = name; }

  protected:
    QString fileName_;
};

// Qt's own file dialog. The filter "All Files  (*.*) | *.*" shows its
// description but lists every file: on this system "*.*" would hide names
// without a dot, which is wrong for "All Files".
class QtFileChooser final : public FileChooser {
  public:
    QString chooseFile(QWidget* parent, const QString& title, const QString& filter) override;
};

// The description part of a "description | pattern" filter.
[[nodiscard]] QString filterDescription(const QString& filter);

} // namespace platform
