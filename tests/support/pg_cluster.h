#pragma once
// A throw-away PostgreSQL cluster for the tests of the server engine: made in a temporary
// folder and started the first time a test asks for it (once per test executable), reached
// through a Unix socket in that folder only, stopped and removed when the executable ends.
// The tests run as root, and the server refuses to: the cluster belongs to the unprivileged
// user "postgres" of Debian's package. A test that needs it and cannot have it fails.

#include <QString>

namespace pgtest {

// libpq's connection text of a new, empty database of the cluster; empty text (and *error)
// when the cluster cannot be started.
QString newDatabase(QString *error);

} // namespace pgtest
