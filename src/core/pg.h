#pragma once
// The session every business step of the newer screens runs on.

namespace yrk::db {
class Connection;
}

namespace yrk::core {

// The company database's session of the newer datasets; db::UserError "Nu
// exista conexiune la baza de date" before the data module has one.
db::Connection& pg();

} // namespace yrk::core
