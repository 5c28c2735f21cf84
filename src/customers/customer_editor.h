#pragma once
// The one shape of the two customer editors, a configuration of the record-editor frame:
// every box of the customer table (editor_fields.h) bound to the current row of q_hyzlb, in
// four groups under a title, with the photo box, the pickers and the two Enter chains; its
// command bar is a table of rows (增加 存盘 取消 返回, the arrows, 查询 打印档案 设计档案, 查看)
// that the frame gates and enables by mode; saving runs the customer checks (save_checks.h).
// The member and non-member editors differ only in texts, three boxes and their checks
// (CustomerKind).
//
// An opener that shows one customer for viewing disables buttons before showing the window;
// they stay so until a save or 取消 changes the mode.

#include "customer_kind.h"

#include <QDialog>
#include <QHash>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace data {
class Dataset;
}

namespace listwin {
class RecordEditor;
}

namespace customers {
class PhotoBox;
struct EditorField;
}

namespace customers {

class CustomerEditorWindow : public QDialog {
    Q_OBJECT
public:
    ~CustomerEditorWindow() override;

    customers::CustomerKind kind() const { return m_kind; }
    data::Dataset &record() const { return *m_record; }
    listwin::RecordEditor *editor() const { return m_editor; }

    // The box bound to a field (性别: the group holding the two radio buttons).
    QWidget *box(const QString &field) const { return m_boxes.value(field); }
    // The pick button inside a picker field's box.
    QAction *pickAction(const QString &field) const { return m_pickActions.value(field); }
    // The form's pop-up command that empties a field.
    QAction *clearAction(const QString &field) const { return m_clearActions.value(field); }

    // Fills the item list of 准驾车型 from its lookup table.
    void fillLicenceClasses();
    // Shows the photo of the current row (one chosen for it and not yet saved, else its
    // file); a missing or unreadable file empties the box.
    void showPhoto();

    QLabel *Panel_title;
    QLabel *Label_sx;                 // "失效", red, while 停用 is ticked
    QGroupBox *GroupBox_sex;          // "性别"
    QRadioButton *RadioButton1;       // "男"
    QRadioButton *RadioButton2;       // "女"
    customers::PhotoBox *Image1;
    QPushButton *bitbtn_add;          // "增加 (&A)"
    QPushButton *bitbtn_save;         // "存盘 (&S)"
    QPushButton *bitbtn_cancel;       // "取消 (&C)"
    QPushButton *bitbtn_close;        // "返回 (&R)"
    QPushButton *bitbtn_first;
    QPushButton *bitbtn_prior;
    QPushButton *bitbtn_next;
    QPushButton *bitbtn_last;
    QPushButton *SpeedButton10;       // "查询"
    QPushButton *SpeedButton1;        // "打印档案"
    QPushButton *SpeedButton3;        // "设计档案"
    QPushButton *SpeedButton2;        // "查看"
    QAction *N_fullScreen;            // photo pop-up "全屏显示"
    QAction *N_choosePhoto;           // photo pop-up "选择照片…"
    QAction *N_removePhoto;           // photo pop-up "删除照片"

    void bitbtn_firstClick();
    void bitbtn_priorClick();
    void bitbtn_nextClick();
    void bitbtn_lastClick();
    void SpeedButton10Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    // 客户档案: the shown customer's dossier in the print preview; 导出档案: the same as a PDF
    // or one HTML page; 设计客户档案: its template in the designer.
    void bitbtn_dossierClick();
    void bitbtn_dossierOutClick();
    void bitbtn_dossierDesignClick();
    void SpeedButton2Click();
    void N_fullScreenClick();
    void N_choosePhotoClick();
    void N_removePhotoClick();
    void pickClick(const QString &field);
    void clearClick(const QString &field);

protected:
    CustomerEditorWindow(customers::CustomerKind kind, QWidget *owner);
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeBox(const customers::EditorField &f);
    void buildForm();
    void buildCommands();
    void setUpEnter();
    bool saveCheck();
    void setArrows(bool firstPrior, bool nextLast);
    bool leaveRow();
    bool moved();
    bool setKindOfNewRow();
    QString photoName() const;
    bool photoRowReady(QString *path);
    // The photo file of a stored row under the name the table holds; empty, with the reason
    // told, when there is none to work on.
    QString storedPhotoPath(qint64 key);
    // Puts a chosen photo in place once its row is written; false, with the reason, when it
    // could not.
    bool placeChosenPhoto();
    void sexFromBox();

    customers::CustomerKind m_kind;
    data::Dataset *m_record;
    listwin::RecordEditor *m_editor;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QAction *> m_pickActions;
    QHash<QString, QAction *> m_clearActions;
    QVBoxLayout *m_photoColumn = nullptr;   // the photo and "查看"
    QLineEdit *m_sexValue = nullptr;   // the bound text behind the two radio buttons
    QString m_chosenPhoto;             // a picture chosen for the row m_chosenFor, not yet in place
    qint64 m_chosenFor = -1;
};

} // namespace customers
