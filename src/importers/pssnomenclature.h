#pragma once
// The article nomenclature of the shops' cash registers is this program's:
// it is sent as one XML document, built by the server, to the cash-register
// system's FTP server. Nothing is sent while an article about to be sold
// has a bar code the register would refuse or no sale price.

#include "platform/ui/form.h"

#include <QString>

class QPushButton;

namespace yrk::importers {

class TfrmTransmitereArtCasaDeMarcatPSS : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmTransmitereArtCasaDeMarcatPSS(QWidget* parent = nullptr);

    QPushButton* btnTransmitere = nullptr; // "Transmitere  Nomenclatoare XML prin FTP"
    int ftpTimeoutMs = 60000;              // connection and each transfer

    // The articles that would block the transmission (see the gate's rules
    // in the source).
    static int nonConformingCount();
    void transmit();

    static const QString kFolder; // "/HOSTXML/"
};

} // namespace yrk::importers
