// The page back-end of the browser build (web_backend.cpp).
#pragma once

#include "graphics/kernel/backend.h"

// The page's back-end, made once; nullptr with a message on stderr under node,
// where there is no page.
Backend *make_page_backend();
