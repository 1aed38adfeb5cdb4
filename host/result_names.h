// The plug-in result codes as painthost tells them on standard error.
#pragma once

#include <cstdint>
#include <string>

// "cancelled (5)" for a code the interface names, "result 7" for any other.
std::string DescribeResult(int16_t result);
