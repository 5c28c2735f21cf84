// An import killed in the middle of writing: the reopened file is intact and holds exactly
// what it held before, neither the vehicles added nor the ones overwritten.
#include "test_main.h"

#include "data/statement.h"
#include "test_db.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>

#ifndef IMPORT_KILL_CHILD
#error "IMPORT_KILL_CHILD names the child program"
#endif

namespace {

QStringList dump(data::Handle *db)
{
    QStringList rows;
    data::Statement st(db, QStringLiteral("select * from 会员资料 order by id"));
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c)
            if (!st.columnName(c).endsWith(QStringLiteral("_排序")))
                cells << (st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestImportKill : public QObject {
    Q_OBJECT
private slots:
    void killedImportLeavesTheFileAsItWas()
    {
        TestDb db;
        QVERIFY(db.ok());
        db.exec(QStringLiteral("insert into 会员资料 (档案编号, 客户类别, 车牌号, 车主) values ('A', '非会员', '粤K0', '旧')"));
        // Enough new vehicles for several slices of the overwriting statement, and one known
        // plate overwritten first (the empty value after each plate keeps the plate in its
        // column: the last value of a short line would go to 备注).
        QString text = QStringLiteral("档案编号,\r\nB,,,新,粤K0,\r\n");
        for (int i = 1; i <= 20000; ++i)
            text += QStringLiteral("K%1,,,,粤K%1,\r\n").arg(i);
        const QString file = db.dir() + QStringLiteral("/多.csv");
        QFile f(file);
        QStringEncoder gbk("GB18030");
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(gbk.encode(text)) > 0);
        f.close();

        data::Connection &c = db.dm().ADO_system;
        const QStringList before = dump(c.handle());
        c.release();   // the child has the file to itself, and its lock
        QProcess child;
        child.start(QStringLiteral(IMPORT_KILL_CHILD), {db.path(), file});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(QFile::exists(db.path() + QStringLiteral("-journal")), "the killed import left its journal behind");

        QVERIFY(c.open());
        data::Statement integrity(c.handle(), QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(integrity.step());
        QCOMPARE(integrity.text(0), QStringLiteral("ok"));
        QCOMPARE(dump(c.handle()), before);
    }
};

ROTAF_TEST_MAIN(TestImportKill)
#include "test_import_kill.moc"
