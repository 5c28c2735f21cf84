#pragma once
// Realistic synthetic club data for the benchmark: Chinese names, plates, phone numbers and
// due dates spread over years. Deterministic for a given seed.

#include <QString>

namespace data {
class Handle;
}

namespace bench {

struct DataSize {
    int customers = 100000;
    int servicesPerCustomer = 10;     // 1M services at 100k customers
    int complaintsPerTenCustomers = 3;
};

// Fills an open database of this system (created by data::createDatabase).
bool generate(data::Handle *db, const DataSize &size, QString *error);

// Fills the lookup tables the customers and services name (levels, zones, models, staff,
// insurers, fifty service items, complaint subjects, and the hobby, vehicle class, company
// kind, partner, seat and tonnage lists with the customers' values for them) when they are
// empty; databases generated before the lookups were part of the data get them this way.
bool fillLookups(data::Handle *db, QString *error);

} // namespace bench
