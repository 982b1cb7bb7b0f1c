// The occurrences window's rows, made from byte numbers alone: the bytes
// around each read from the source when asked for, clipped at the file's
// ends, the occurrence in brackets; the cap and what the summary says of
// it; and the window's keys on a filled list.
#include "search/frmhits.h"
#include "search/hitsmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::shared_ptr<const engine::ByteSource> memory(const QByteArray& bytes) {
    return std::make_shared<engine::MemoryByteSource>(bytes);
}

// 40 bytes: "ab" at 1, 20 and 39 (each clipped at a different side).
QByteArray sample() {
    QByteArray b(40, '.');
    for (int at : {1, 20, 39})
        b.replace(at - 1, 2, "ab");
    return b;
}

} // namespace

class HitsTest : public QObject {
    Q_OBJECT
  private slots:
    void rowsShowTheBytesAroundEachHit() {
        search::HitsModel model;
        model.begin(memory(sample()), 40, 2);
        model.append({1, 20});
        model.append({39});
        model.setTotal(3);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.summary(), QStringLiteral("3 occurrences"));
        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return model.data(model.index(row, column), role).toString();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(0, 1), QStringLiteral("[ab]................"));
        QCOMPARE(cell(1, 1), QStringLiteral("................[ab]................"));
        QCOMPARE(cell(2, 1), QStringLiteral("................[ab]"));
        QCOMPARE(cell(2, 2),
                 QStringLiteral("2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E [61 62]"));
        QCOMPARE(cell(0, 2, Qt::AccessibleTextRole),
                 QStringLiteral("byte 1: [61 62] 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E"));
        QCOMPARE(model.rowText(2),
                 QStringLiteral("39\t2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E 2E [61 62]"));
        // A new run empties the list.
        model.begin(memory(sample()), 40, 2);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.summary(), QStringLiteral("0 occurrences"));
    }

    // Rows past the cap are counted, not kept; the summary says how many there were.
    void capKeepsTheFirstRows() {
        search::HitsModel model;
        model.begin(memory(sample()), 40, 1);
        std::vector<engine::ByteNumber> many(
            static_cast<std::size_t>(search::HitsModel::kMaxRows) - 1, 5);
        model.append(many);
        model.append({7, 8, 9});
        model.setTotal(search::HitsModel::kMaxRows + 2);
        QCOMPARE(model.rowCount(), static_cast<int>(search::HitsModel::kMaxRows));
        QCOMPARE(model.hitAt(model.rowCount() - 1), engine::ByteNumber{7});
        QCOMPARE(model.summary(), QStringLiteral("first 10,000,000 of 10,000,002"));
    }

    // Enter asks for the current row's hit, Ctrl+C copies the selected rows,
    // Save writes every row.
    void windowKeysAndSave() {
        search::frmHits w;
        QSignalSpy shown(&w, &search::frmHits::showHit);
        w.begin(QStringLiteral("ab"), memory(sample()), 40, 2);
        QVERIFY(!w.isVisible());
        w.addHits({1, 20, 39});
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvo Occurrences ... ab"));
        w.finish(3);
        QCOMPARE(w.lblSummary->text(), QStringLiteral("3 occurrences"));
        w.grdHits->setFocus();
        QTest::keyClick(w.grdHits, Qt::Key_Down);
        QTest::keyClick(w.grdHits, Qt::Key_Return);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0][0].toLongLong(), 20);
        QTest::keyClick(w.grdHits, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(w.grdHits, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("20\t")));
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hits.txt"));
        w.chooseSaveFile = [&](QWidget*) { return path; };
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith("1\t[61 62]"));
        QVERIFY(lines[2].startsWith("39\t"));
    }
};

QTEST_MAIN(HitsTest)
#include "hits_test.moc"
