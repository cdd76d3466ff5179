#pragma once
// A strict check of JSON text (RFC 8259: UTF-8, escapes, numbers, nesting) before Qt's parser
// sees it: Qt 5's parser loses memory on some malformed texts, so damaged files never reach it.
#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>

namespace velkor {

// True when text[0, length) is one JSON object, blanks around it, nested at most 512 deep and
// no name twice in one object.
bool isStrictJsonObject(const char *text, size_t length);
// The same for one JSON array.
bool isStrictJsonArray(const char *text, size_t length);

// Reads text that passes the check above into out; anything else leaves out empty and gives false.
// Every text from outside (files, the cloud's answers) reaches Qt's parser only through this.
bool parseStrictJsonObject(const QByteArray &text, QJsonObject &out);
// The same for one JSON array.
bool parseStrictJsonArray(const QByteArray &text, QJsonArray &out);

} // namespace velkor
