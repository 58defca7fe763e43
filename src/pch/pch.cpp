// Owner of a shared precompiled header.
