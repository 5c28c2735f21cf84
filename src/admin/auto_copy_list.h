#pragma once
// The automatic copies as the restore window lists them: date, time, size and whether the copy
// was verified (only a verified copy gets its final name), newest first. Choosing a row hands
// its file to the window as "choose a file" does.

#include <QTableWidget>

namespace admin {

class AutoCopyList : public QTableWidget {
    Q_OBJECT
public:
    explicit AutoCopyList(QWidget *parent = nullptr);
    // Lists the copies in a folder (none when it does not exist).
    void showFolder(const QString &folder);
    QString pathAt(int row) const;

signals:
    void chosen(const QString &path);
};

} // namespace admin
