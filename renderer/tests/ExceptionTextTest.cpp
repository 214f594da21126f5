// The text an exception reaches the player with.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/model/SlideShow.h"
#include "renderer/ExceptionText.h"

namespace {

TEST(ExceptionText, ClassNameAndMessage) {
    // The value is thrown and caught through catch (...), so ExceptionText sees it only as
    // std::current_exception.
    const auto text = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return ExceptionText(std::current_exception());
        }
    };
    EXPECT_EQ(text(EProjectFormatError("Файл проекта имеет неверный формат.")),
              "EProjectFormatError: Файл проекта имеет неверный формат.");
    EXPECT_EQ(text(std::out_of_range("index 7")), "std::out_of_range: index 7");
    // A thrown int carries no message, so its text ends right after the colon and space.
    EXPECT_EQ(text(42), "int: ");
}

} // namespace
