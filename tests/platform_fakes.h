#pragma once
// Recording stand-ins for the platform services, for window tests.
#include "platform/colorchooser.h"
#include "platform/filechooser.h"
#include "platform/printing.h"
#include "platform/prompts.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <deque>
#include <functional>

struct Prompt {
    QString kind; // "critical", "question", "information"
    QString title;
    QString text;
};

class FakePrompts final : public platform::Prompts {
  public:
    void critical(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({QStringLiteral("critical"), title, text});
        if (onPrompt)
            onPrompt();
    }
    // The prompt is recorded and onPrompt runs before the scripted answer is taken, so the hook
    // already sees the question in shown.
    bool question(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({QStringLiteral("question"), title, text});
        if (onPrompt)
            onPrompt();
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void information(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({QStringLiteral("information"), title, text});
        if (onPrompt)
            onPrompt();
    }
    void beep() override { ++beeps; }

    std::vector<Prompt> shown;
    std::deque<bool> answers; // scripted answers to questions; Yes when empty
    int beeps = 0;
    // Runs after each critical, question or information prompt is recorded, letting a test act
    // while the window waits on the prompt.
    std::function<void()> onPrompt;
};

class FakeFileChooser final : public platform::FileChooser {
  public:
    // The title and filter are recorded on every call, even with nothing scripted. An empty queue
    // or a cancel returns the name from the last accepted choice.
    QString chooseFile(QWidget*, const QString& title, const QString& filter) override {
        titles << title;
        filters << filter;
        if (!next.empty()) {
            const QString choice = next.front();
            next.pop_front();
            if (!choice.isNull()) // a null entry stands for a cancel
                fileName_ = choice;
        }
        return fileName_;
    }
    std::deque<QString> next;
    QStringList titles;
    QStringList filters;
};

class FakeColorChooser final : public platform::ColorChooser {
  public:
    std::int32_t chooseColor(QWidget*, std::int32_t initial, const QString& title) override {
        titles << title;
        initials.push_back(initial);
        if (next.empty())
            return initial; // a cancel
        const std::int32_t c = next.front();
        next.pop_front();
        return c < 0 ? initial : c;
    }
    std::deque<std::int32_t> next; // negative: cancel
    QStringList titles;
    std::vector<std::int32_t> initials;
};

class FakePrintService final : public platform::PrintService {
  public:
    // Every image is kept in printed, and the same failure string is returned each time, whatever
    // the image.
    QString printImage(const QImage& image, const QString&) override {
        printed.push_back(image);
        return failure;
    }
    std::vector<QImage> printed;
    QString failure;
};
