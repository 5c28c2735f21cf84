#pragma once
// The time box of the entry panels: a time of day with up/down buttons, typed as a clerk
// types it: "183000" and "18:30:00" both give 18:30:00 (part_typing.h).

#include "part_typing.h"

#include <QTimeEdit>

namespace listwin {

class TimeBox : public PartTyping<QTimeEdit> {
    Q_OBJECT
public:
    explicit TimeBox(QWidget *parent = nullptr);
};

} // namespace listwin
