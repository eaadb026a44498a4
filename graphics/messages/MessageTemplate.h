// Expansion of a message template (docs/formats/messages.md) with the tags of a request:
//   {Xs}       name of the object of kind X ('A'..'Z') in slot s (0..8)
//   {Xs:n}     field n (1..49) of that object, or column n - 50 of its kind's column set
//              (n 50..199; the column text becomes the slot's text, its key the slot's number)
//   {#s}       the slot's number, "%d"
//   {$s}       the slot's text
//   {?s:a|b|c} the alternative chosen by the slot's number (below 0: the first, past the
//              end: the last); alternatives may hold tags
//   {{         a '{'
// Text escapes (ESC '[' ...) and every other byte are copied. A tag that is not well
// formed is copied as it stands together with the rest of the template, so a broken
// message still shows its text.
#pragma once

#include <cstddef>
#include <string_view>

struct MessageRequest;

// Writes the expanded text into out (capacity bytes, always terminated when capacity > 0;
// never ends in half a double-byte character). Returns the length written.
std::size_t ExpandMessageTemplate(std::string_view tmpl, const MessageRequest& request, char* out,
                                  std::size_t capacity);
