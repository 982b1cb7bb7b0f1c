#pragma once
// A read-only loop device over a file the test made: a real block device
// without a disk. Made with losetup, which needs root and /dev/loop-control;
// where it is not allowed, the device is empty and `reason` says why.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class LoopDevice {
  public:
    explicit LoopDevice(const QString& file) {
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"),
                      {QStringLiteral("--find"), QStringLiteral("--show"),
                       QStringLiteral("--read-only"), file});
        if (!losetup.waitForFinished(30'000) || losetup.exitStatus() != QProcess::NormalExit ||
            losetup.exitCode() != 0) {
            reason_ = QStringLiteral("no loop device can be made here (losetup: %1)")
                          .arg(QString::fromLocal8Bit(losetup.readAllStandardError().trimmed()) +
                               losetup.errorString());
            return;
        }
        device_ = losetup.readAllStandardOutput().trimmed();
    }
    ~LoopDevice() {
        if (!device_.isEmpty())
            QProcess::execute(QStringLiteral("losetup"),
                              {QStringLiteral("--detach"), QString::fromLocal8Bit(device_)});
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    // The device's name ("/dev/loop3"), empty when none could be made.
    [[nodiscard]] const QByteArray& device() const { return device_; }
    [[nodiscard]] const QString& reason() const { return reason_; }

  private:
    QByteArray device_;
    QString reason_;
};
