#pragma once
// The server's notices of other seats' changes, read on a connection of their own. The
// triggers of pg_schema.cpp send one notice per changing statement when its transaction
// commits; the listening connection's socket is watched from the event loop, so a notice is
// told as soon as it arrives and nothing polls.

#include "data/handle.h"

#include <optional>

namespace data::postgres {

// The channel the triggers notify on.
inline constexpr char kChangeChannel[] = "rotaf_changes";
// More rows than this in one statement are told by their number, not by their keys.
inline constexpr int kNamedRowsAtMost = 500;

// One notice as the triggers write it, "<I|U|D> <writer's process> <table> <rows> <keys>",
// the keys separated by commas or "*" when there are too many to name.
struct ChangeNotice {
    int writer = 0;            // the server process of the connection that made the change
    RowChange change;
};
std::optional<ChangeNotice> parseChangeNotice(const QString &text);

// Listens on a new connection made with conninfo; notices of the connection whose server
// process is ownProcess (the seat's own) are not told.
std::unique_ptr<ChangeListener> listenForChanges(const QString &conninfo, int ownProcess,
                                                 std::function<void(const RowChange &)> tell, DbError *error);

} // namespace data::postgres
