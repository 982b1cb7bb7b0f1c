#pragma once
#include <QString>

class QWidget;

namespace platform {

// Message boxes and the system beep. Windows talk to this interface so that
// tests can record what the user would have been told.
class Prompts {
  public:
    virtual ~Prompts() = default;
    // Refused input or a failure: critical icon, OK button.
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // A confirmation: question icon, Yes and No, Yes the default. True for Yes.
    [[nodiscard]] virtual bool question(QWidget* parent, const QString& title,
                                        const QString& text) = 0;
    // A result: information icon, OK button.
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void beep() = 0;
};

class QtPrompts final : public Prompts {
  public:
    void critical(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void beep() override;
};

} // namespace platform
