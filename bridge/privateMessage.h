#pragma once

#include <string>

/// Turns the few messages it knows into store links and Java ad calls; every other message is ignored.
void privateMessage(const std::string& message);
