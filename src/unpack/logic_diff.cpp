#include "unpack/logic_diff.h"

#include <algorithm>
#include <utility>

#include "format/logic_resource.h"
#include "logic/decompile_logic.h"

namespace agi {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string without_indentation(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The first line at which the two texts differ, if they do.
std::optional<LogicChange> first_different_line(const std::string& first,
                                                const std::string& second) {
    const std::vector<std::string> a = lines_of(first);
    const std::vector<std::string> b = lines_of(second);
    const std::size_t lines = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string left = i < a.size() ? a[i] : std::string();
        const std::string right = i < b.size() ? b[i] : std::string();
        if (left != right) {
            LogicChange change;
            change.part = LogicChange::Part::code;
            change.line = i + 1;
            change.first_line = without_indentation(left);
            change.second_line = without_indentation(right);
            return change;
        }
    }
    return std::nullopt;
}

// The numbers of the messages that hold other texts, or that one logic defines and the other
// does not.
std::vector<std::size_t> different_messages(const LogicMessages& first,
                                            const LogicMessages& second) {
    std::vector<std::size_t> numbers;
    const std::size_t count = std::max(first.size(), second.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = i < first.size() ? first[i] : std::optional<std::string>();
        const auto& b = i < second.size() ? second[i] : std::optional<std::string>();
        if (a != b) {
            numbers.push_back(i + 1);
        }
    }
    return numbers;
}

}  // namespace

std::optional<LogicChange> logic_change(std::span<const std::uint8_t> first,
                                        std::span<const std::uint8_t> second,
                                        const LogicNames& first_names,
                                        const LogicNames& second_names) {
    auto first_parts = split_logic(first);
    auto second_parts = split_logic(second);
    if (!first_parts || !second_parts) {
        return std::nullopt;
    }
    const bool same_code = std::equal(first_parts->code.begin(), first_parts->code.end(),
                                      second_parts->code.begin(), second_parts->code.end());
    std::vector<std::size_t> messages =
        different_messages(first_parts->messages, second_parts->messages);
    if (same_code) {
        // The same code and messages in other bytes (a slot count, bytes after the text): the
        // bytes tell.
        if (messages.empty()) {
            return std::nullopt;
        }
        LogicChange change;
        change.part = LogicChange::Part::messages;
        change.messages = std::move(messages);
        return change;
    }
    // The code alone, without the messages, so that the lines compared are the code's.
    const auto code_only = [](const LogicParts& parts) { return join_logic(parts.code, {}); };
    const std::vector<std::uint8_t> first_code = code_only(*first_parts);
    const std::vector<std::uint8_t> second_code = code_only(*second_parts);
    // Found with numbers for words and items, which two games may name otherwise, and shown
    // with each game's names: they change no line but the words and items in it.
    auto a = decompile_logic(first_code, nullptr, nullptr);
    auto b = decompile_logic(second_code, nullptr, nullptr);
    if (!a || !b) {
        return std::nullopt;
    }
    std::optional<LogicChange> change = first_different_line(*a, *b);
    if (!change) {
        return std::nullopt;
    }
    change->messages = std::move(messages);
    auto named_a = decompile_logic(first_code, first_names.vocabulary, first_names.inventory);
    auto named_b = decompile_logic(second_code, second_names.vocabulary, second_names.inventory);
    const std::vector<std::string> lines_a = lines_of(*named_a);
    const std::vector<std::string> lines_b = lines_of(*named_b);
    const std::size_t at = change->line - 1;
    change->first_line = at < lines_a.size() ? without_indentation(lines_a[at]) : std::string();
    change->second_line = at < lines_b.size() ? without_indentation(lines_b[at]) : std::string();
    return change;
}

}  // namespace agi
