/*
 * Looks texts up by binary search in one fixed table of row numbers and texts, kept sorted by row,
 * and answers with views of its literals.
 */
#include "core/util/language/BuiltinTexts.h"

#include <algorithm>
#include <iterator>

namespace {

struct TBuiltinRow {
    int Row;
    std::string_view Text;
};

// Sorted by row. Rows that these programs never show are not carried.
constexpr TBuiltinRow kRows[] = {
    {0, "Лумиво"},
    {4, "5.0"},
    {29, "Закрыть"},
    {36, "Слайд №"},
    {63, "Проект1"},
    {200, "Невозможно открыть музыкальный файл!"},
    {201, "Начать просмотр заново?"},
    {208, "Файл не найден или не может быть открыт!"},
    {241, "Ошибка при записи файла."},
    {242, "Не удалось открыть файл изображения."},
    {244, "Возможно он был переименован,"},
    {245, "перемещен или удален."},
    {246, "Файл проекта имеет неверный формат."},
    {247, "Невозможно загрузить тему оформления!"},
    {248, "Загрузка проекта отменена."},
    {348, "Не удается загрузить слайд-шоу, возможно установлены неверные параметры.\r\nСодержимое "
          "сообщения:"},
    {462, "CommonVideo"},
    {463, "Common Documents"},
    {464, "CommonPictures"},
    {465, "CommonMusic"},
    {466, "My Video"},
    {467, "Personal"},
    {468, "My Pictures"},
    {469, "My Music"},
};

} // namespace

std::string_view BuiltinText(int row) {
    // lower_bound needs kRows sorted by Row; an entry out of order would make lookups near it
    // miss.
    const auto it =
        std::lower_bound(std::begin(kRows), std::end(kRows), row,
                         [](const TBuiltinRow& r, int wanted) { return r.Row < wanted; });
    // A missing row, including any outside 0 .. 469, returns an empty view. Found texts view
    // string literals, so they stay valid for the whole run.
    return (it != std::end(kRows) && it->Row == row) ? it->Text : std::string_view();
}
