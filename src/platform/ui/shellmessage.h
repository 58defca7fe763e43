#pragma once
// The messages of a failing Shell::execute, as every "Deschide" shows them.
#include <QString>

namespace yrk::ui {

// How a screen words result 31 (no application associated with the file's
// type): most say "nici o alplicatie", some say "nicio aplicatie", a few
// "nici o aplicatie".
enum class ShellWording { A, B, C };

// The message for a failing result of Shell::execute, as every "Deschide"
// shows it; empty for success and for the codes no message is kept for
// (28 to 32 among them).
QString shellErrorMessage(int code, ShellWording wording = ShellWording::A);

} // namespace yrk::ui
