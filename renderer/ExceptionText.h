#pragma once
// The text an exception is reported with to the player: its class name, ": " and its message.

#include <exception>
#include <string>

// The class name is the exception's type as written in the code ("EProjectFormatError",
// "std::bad_alloc"); an exception that is no std::exception has an empty message.
std::string ExceptionText(std::exception_ptr error);
