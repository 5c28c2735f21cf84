#pragma once
// "查询" of the service records: any combination of number, plate, card, name, a range of
// service days, handler and service item; the result replaces the service list.

#include "record_search_window.h"

namespace records {

class TForm_serve_mxb_cx : public records::RecordSearchWindow {
    Q_OBJECT
public:
    // Searches replace the statement of the given list query.
    TForm_serve_mxb_cx(data::Dataset &list, QWidget *owner = nullptr);

    // Fills the drop-downs (the customer lists are read as they are shown).
    void fillLists();

    // The window's own criteria besides the shared ones.
    QLineEdit *Edit_fwdh = nullptr;
    QComboBox *ComboBox_fwnr = nullptr;

    records::ServiceSearchCriteria criteria() const;

protected:
    records::RecordSearch build() const override;
    QStringList sql(const data::ConditionBuilder &condition) const override;
};

} // namespace records
