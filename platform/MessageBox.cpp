/*
 * Passes the error box to the current video system, with null strings made empty.
 */
#include "platform/MessageBox.h"

#include "platform/Platform.h"
#include "platform/VideoSystem.h"

namespace platform {

void ShowErrorBox(const char* caption, const char* text) {
    Video().ShowErrorBox(caption ? caption : "", text ? text : "");
}

}  // namespace platform
