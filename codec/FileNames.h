#pragma once

#include <string>

// A name of an entry in the current directory itself: not "." or "..", with
// no "/" (nor NUL, which would cut it short).
bool IsBareName(const std::string& name);

// Whether a header can carry `name` whole and decoding may create it: a bare
// name in the current directory, neither "." nor "..", with no space or
// control character (the header ends its name field at a space), short
// enough for the header line.
bool IsPortableBareName(const std::string& name);

// The name with its last extension replaced ("A.DON", ".QSN" -> "A.QSN").
std::string WithExtension(const std::string& name, const std::string& extension);
