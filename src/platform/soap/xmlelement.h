#pragma once
#include <QList>
#include <QString>

namespace yrk::soap {

// One element of a received message: local name (namespaces dropped), its
// own character data, whether it was marked xsi:nil, and its children.
struct XmlElement {
    QString name;
    QString text;
    bool nil = false;
    QList<XmlElement> children;

    const XmlElement* child(const QString& localName) const; // first of that name, or nullptr
    QList<const XmlElement*> childrenNamed(const QString& localName) const;
};

} // namespace yrk::soap
