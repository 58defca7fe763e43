#pragma once
// The actions of the document editors that fill a document from other
// documents or link it to them, by the ids the editors list.

namespace yrk::documents {

void registerActions();

} // namespace yrk::documents
