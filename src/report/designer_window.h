#pragma once
// The report designer: the page to scale in the middle, the data set's fields and the report
// variables on the left (with the names the template uses that nothing provides, which print
// empty), the properties of the selected item or of the page on the right. Items are added
// from the tool bar or by dragging a field onto the page; undo and redo cover every change;
// the preview prints the template over the row the opener is on; saving replaces the file
// whole and keeps the previous one as .bak.

#include "prepared_report.h"
#include "report_template.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QAction;

namespace report {

class DesignerDocument;
class FieldList;
class PageCanvas;
class PropertyPanel;
class ReportData;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // previewData: the rows the preview prints (may be null: fields print empty); its fields
    // fill the field list.
    DesignerWindow(const ReportTemplate &tpl, const QString &path, const ReportData *previewData,
                   const ReportContext &context, const QString &previewTitle, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignerDocument *document() const { return m_doc; }
    PageCanvas *canvas() const { return m_canvas; }
    PropertyPanel *properties() const { return m_properties; }
    FieldList *fieldList() const { return m_fields; }
    QListWidget *unknownList() const { return m_unknown; }
    QString path() const { return m_path; }

    // Tool bar commands.
    void actionTextClick();
    void actionLineClick();
    void actionRectClick();
    void actionPictureClick();
    void actionPhotoClick();
    void actionPageNumberClick();
    void actionDeleteClick();
    void actionUndoClick();
    void actionRedoClick();
    void actionPreviewClick();
    bool actionSaveClick();
    void actionCloseClick();
    void comboZoomChange(int index);
    // A double-clicked field goes into the selected text item, or onto the page as a new one.
    void fieldListDoubleClick(QListWidgetItem *entry);

    // Closing with unsaved changes asks whether to save them first.
    void reject() override;

private:
    QAction *addAction(const QString &name, const QString &text, const QKeySequence &key,
                       const std::function<void()> &handler);
    int addNewItem(const Item &item, const QString &what);
    bool confirmClose();
    void updateTitle();
    void refreshUnknown();

    ReportTemplate m_initial;
    QString m_path;
    const ReportData *m_previewData;
    ReportContext m_context;
    QString m_previewTitle;

    DesignerDocument *m_doc;
    PageCanvas *m_canvas;
    PropertyPanel *m_properties;
    FieldList *m_fields;
    QListWidget *m_unknown;
    QComboBox *m_zoom;
    QAction *m_undo;
    QAction *m_redo;
};

} // namespace report
