#pragma once
// Translation of a window's captions into the issuing company's caption
// language, from table den_frm_lang.

#include <QString>

class QWidget;

namespace yrk::core {

class TTraducere {
public:
    // Replaces the captions of the window's buttons, labels, group boxes,
    // check boxes, tab pages and grid column headers by their translations
    // into gLimba. Reads the translation table once per call. Does nothing
    // for a null window or an empty gLimba. A database error reaches the
    // caller.
    void Traducere(QWidget* lclForma);
};

// The one translation object, created on first use and kept for the run.
inline TTraducere* gTraducere = nullptr;

// What a window's activation does: create gTraducere when missing and, when
// the issuer has a caption language, translate the window. A database error
// is shown to the user and the window stays as it was.
void traducereLaActivare(QWidget* forma);

} // namespace yrk::core
