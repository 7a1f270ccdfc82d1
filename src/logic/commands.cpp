/*
 * Maps between command opcodes, source names and argument types through two constant tables, one
 * for actions and one for tests. Each argument of a command is a letter in its signature;
 * type_of_letter turns the letter into a type, and type_prefix and type_name turn the type back
 * into text. The opcode lookups index a table directly, so an entry's place in its table must
 * agree with its opcode. The name lookups scan the same tables and then a short list of extra
 * spellings that point back into them by opcode. The lookups hand out pointers to the constant
 * entries, which stay valid for the whole run and are not for the caller to free.
 */
#include "logic/commands.h"

#include <array>

namespace agi {
namespace {

// Indexed by opcode.
constexpr std::array<Command, 183> kActions{{
    {"return", 0, ""},
    {"increment", 1, "v"},
    {"decrement", 2, "v"},
    {"assignn", 3, "vn"},
    {"assignv", 4, "vv"},
    {"addn", 5, "vn"},
    {"addv", 6, "vv"},
    {"subn", 7, "vn"},
    {"subv", 8, "vv"},
    {"lindirectv", 9, "vv"},
    {"rindirect", 10, "vv"},
    {"lindirectn", 11, "vn"},
    {"set", 12, "f"},
    {"reset", 13, "f"},
    {"toggle", 14, "f"},
    {"set.v", 15, "v"},
    {"reset.v", 16, "v"},
    {"toggle.v", 17, "v"},
    {"new.room", 18, "n"},
    {"new.room.v", 19, "v"},
    {"load.logics", 20, "n"},
    {"load.logics.v", 21, "v"},
    {"call", 22, "n"},
    {"call.v", 23, "v"},
    {"load.pic", 24, "v"},
    {"draw.pic", 25, "v"},
    {"show.pic", 26, ""},
    {"discard.pic", 27, "v"},
    {"overlay.pic", 28, "v"},
    {"show.pri.screen", 29, ""},
    {"load.view", 30, "n"},
    {"load.view.v", 31, "v"},
    {"discard.view", 32, "n"},
    {"animate.obj", 33, "o"},
    {"unanimate.all", 34, ""},
    {"draw", 35, "o"},
    {"erase", 36, "o"},
    {"position", 37, "onn"},
    {"position.v", 38, "ovv"},
    {"get.posn", 39, "ovv"},
    {"reposition", 40, "ovv"},
    {"set.view", 41, "on"},
    {"set.view.v", 42, "ov"},
    {"set.loop", 43, "on"},
    {"set.loop.v", 44, "ov"},
    {"fix.loop", 45, "o"},
    {"release.loop", 46, "o"},
    {"set.cel", 47, "on"},
    {"set.cel.v", 48, "ov"},
    {"last.cel", 49, "ov"},
    {"current.cel", 50, "ov"},
    {"current.loop", 51, "ov"},
    {"current.view", 52, "ov"},
    {"number.of.loops", 53, "ov"},
    {"set.priority", 54, "on"},
    {"set.priority.v", 55, "ov"},
    {"release.priority", 56, "o"},
    {"get.priority", 57, "ov"},
    {"stop.update", 58, "o"},
    {"start.update", 59, "o"},
    {"force.update", 60, "o"},
    {"ignore.horizon", 61, "o"},
    {"observe.horizon", 62, "o"},
    {"set.horizon", 63, "n"},
    {"object.on.water", 64, "o"},
    {"object.on.land", 65, "o"},
    {"object.on.anything", 66, "o"},
    {"ignore.objs", 67, "o"},
    {"observe.objs", 68, "o"},
    {"distance", 69, "oov"},
    {"stop.cycling", 70, "o"},
    {"start.cycling", 71, "o"},
    {"normal.cycle", 72, "o"},
    {"end.of.loop", 73, "of"},
    {"reverse.cycle", 74, "o"},
    {"reverse.loop", 75, "of"},
    {"cycle.time", 76, "ov"},
    {"stop.motion", 77, "o"},
    {"start.motion", 78, "o"},
    {"step.size", 79, "ov"},
    {"step.time", 80, "ov"},
    {"move.obj", 81, "onnnf"},
    {"move.obj.v", 82, "ovvnf"},
    {"follow.ego", 83, "onf"},
    {"wander", 84, "o"},
    {"normal.motion", 85, "o"},
    {"set.dir", 86, "ov"},
    {"get.dir", 87, "ov"},
    {"ignore.blocks", 88, "o"},
    {"observe.blocks", 89, "o"},
    {"block", 90, "nnnn"},
    {"unblock", 91, ""},
    {"get", 92, "i"},
    {"get.v", 93, "v"},
    {"drop", 94, "i"},
    {"put", 95, "iv"},
    {"put.v", 96, "vv"},
    {"get.room.v", 97, "vv"},
    {"load.sound", 98, "n"},
    {"sound", 99, "nf"},
    {"stop.sound", 100, ""},
    {"print", 101, "m"},
    {"print.v", 102, "v"},
    {"display", 103, "nnm"},
    {"display.v", 104, "vvv"},
    {"clear.lines", 105, "nnn"},
    {"text.screen", 106, ""},
    {"graphics", 107, ""},
    {"set.cursor.char", 108, "m"},
    {"set.text.attribute", 109, "nn"},
    {"shake.screen", 110, "n"},
    {"configure.screen", 111, "nnn"},
    {"status.line.on", 112, ""},
    {"status.line.off", 113, ""},
    {"set.string", 114, "sm"},
    {"get.string", 115, "smnnn"},
    {"word.to.string", 116, "sw"},
    {"parse", 117, "s"},
    {"get.num", 118, "mv"},
    {"prevent.input", 119, ""},
    {"accept.input", 120, ""},
    {"set.key", 121, "nnc"},
    {"add.to.pic", 122, "nnnnnnn"},
    {"add.to.pic.v", 123, "vvvvvvv"},
    {"status", 124, ""},
    {"save.game", 125, ""},
    {"restore.game", 126, ""},
    {"init.disk", 127, ""},
    {"restart.game", 128, ""},
    {"show.obj", 129, "n"},
    {"random", 130, "nnv"},
    {"program.control", 131, ""},
    {"player.control", 132, ""},
    {"obj.status.v", 133, "v"},
    {"quit", 134, "n"},
    {"show.mem", 135, ""},
    {"pause", 136, ""},
    {"echo.line", 137, ""},
    {"cancel.line", 138, ""},
    {"init.joy", 139, ""},
    {"toggle.monitor", 140, ""},
    {"version", 141, ""},
    {"script.size", 142, "n"},
    {"set.game.id", 143, "m"},
    {"log", 144, "m"},
    {"set.scan.start", 145, ""},
    {"reset.scan.start", 146, ""},
    {"reposition.to", 147, "onn"},
    {"reposition.to.v", 148, "ovv"},
    {"trace.on", 149, ""},
    {"trace.info", 150, "nnn"},
    {"print.at", 151, "mnnn"},
    {"print.at.v", 152, "vnnn"},
    {"discard.view.v", 153, "v"},
    {"clear.text.rect", 154, "nnnnn"},
    {"set.upper.left", 155, "nn"},
    {"set.menu", 156, "m"},
    {"set.menu.item", 157, "mc"},
    {"submit.menu", 158, ""},
    {"enable.item", 159, "c"},
    {"disable.item", 160, "c"},
    {"menu.input", 161, ""},
    {"show.obj.v", 162, "v"},
    {"open.dialogue", 163, ""},
    {"close.dialogue", 164, ""},
    {"mul.n", 165, "vn"},
    {"mul.v", 166, "vv"},
    {"div.n", 167, "vn"},
    {"div.v", 168, "vv"},
    {"close.window", 169, ""},
    {"set.simple", 170, "n"},
    {"push.script", 171, ""},
    {"pop.script", 172, ""},
    {"hold.key", 173, ""},
    {"set.pri.base", 174, "n"},
    {"discard.sound", 175, "n"},
    {"hide.mouse", 176, ""},
    {"allow.menu", 177, "n"},
    {"show.mouse", 178, ""},
    {"fence.mouse", 179, "nnnn"},
    {"mouse.posn", 180, "vv"},
    {"release.key", 181, ""},
    {"adj.ego.move.to.x.y", 182, ""},
}};

// Indexed by opcode - 1. said (14) has no fixed arguments.
constexpr std::array<Command, 19> kTests{{
    {"equaln", 1, "vn"},
    {"equalv", 2, "vv"},
    {"lessn", 3, "vn"},
    {"lessv", 4, "vv"},
    {"greatern", 5, "vn"},
    {"greaterv", 6, "vv"},
    {"isset", 7, "f"},
    {"issetv", 8, "v"},
    {"has", 9, "i"},
    {"obj.in.room", 10, "iv"},
    {"posn", 11, "onnnn"},
    {"controller", 12, "c"},
    {"have.key", 13, ""},
    {"said", 14, ""},
    {"compare.strings", 15, "ss"},
    {"obj.in.box", 16, "onnnn"},
    {"center.posn", 17, "onnnn"},
    {"right.posn", 18, "onnnn"},
    {"in.motion.using.mouse", 19, ""},
}};

// An extra name for a command that already has a table entry. It holds just the opcode, so the
// signature is kept in one place and a lookup by either name gives the same entry.
struct OtherSpelling {
    std::string_view name;
    // Must be an opcode that exists in the table the list belongs to, since the lookups index with
    // it unchecked.
    std::uint8_t opcode;
};
// lindirect leads to opcode 10, the entry named rindirect, and not to lindirectv (9) or lindirectn
// (11).
constexpr std::array<OtherSpelling, 3> kOtherActionSpellings{{
    {"lindirect", kRIndirect},
    {"get.mse.posn", 180},
    {"adj.ego.move.to.xy", 182},
}};
// The opcode is the test's own, 17, not its table index, 16; find_test_command does the
// subtraction.
constexpr std::array<OtherSpelling, 1> kOtherTestSpellings{{{"centre.posn", 17}}};

}  // namespace

// Command::argument calls this for one letter of a signature. For "ovvnf" the indexes 0 to 4 give
// object, variable, variable, number and flag.
ArgumentType type_of_letter(char letter) {
    switch (letter) {
        case 'v':
            return ArgumentType::variable;
        case 'f':
            return ArgumentType::flag;
        case 'm':
            return ArgumentType::message;
        case 'o':
            return ArgumentType::object;
        case 'i':
            return ArgumentType::item;
        case 's':
            return ArgumentType::string;
        case 'w':
            return ArgumentType::word;
        case 'c':
            return ArgumentType::controller;
        // Both 'n' and a letter with no case of its own end up here, so a mistyped letter in a
        // table would silently become a number. A new argument type needs its own case above.
        default:
            return ArgumentType::number;
    }
}

// The inverse of type_of_letter, except that a number has no letter in source text:
// type_of_letter('n') is number, whose prefix is "". Value 12 is therefore written v12 as a
// variable and 12 as a number.
std::string_view type_prefix(ArgumentType type) {
    switch (type) {
        case ArgumentType::number:
            return "";
        case ArgumentType::variable:
            return "v";
        case ArgumentType::flag:
            return "f";
        case ArgumentType::message:
            return "m";
        case ArgumentType::object:
            return "o";
        case ArgumentType::item:
            return "i";
        case ArgumentType::string:
            return "s";
        case ArgumentType::word:
            return "w";
        case ArgumentType::controller:
            return "c";
    }
    // Reached only by a value that is none of the enumerators, as each of those returns inside the
    // switch.
    return "";
}

// Gives words for a reader, not source syntax: an object is "screen object" here but "o" in
// type_prefix.
std::string_view type_name(ArgumentType type) {
    switch (type) {
        case ArgumentType::number:
            return "number";
        case ArgumentType::variable:
            return "variable";
        case ArgumentType::flag:
            return "flag";
        case ArgumentType::message:
            return "message";
        case ArgumentType::object:
            return "screen object";
        case ArgumentType::item:
            return "inventory item";
        case ArgumentType::string:
            return "string";
        case ArgumentType::word:
            return "word";
        case ArgumentType::controller:
            return "controller";
    }
    // As in type_prefix, a value outside the enumeration is treated as a number.
    return "number";
}

// Opcodes 183 to 255 give null, and that range takes in the bytes FC to FF, which have meanings of
// their own. A caller that handles if and jump bytes has to test for them before it asks here.
const Command* action_command(std::uint8_t opcode) {
    // The bound and the array size belong together: 183 entries for a last opcode of 182. Raising
    // one without the other would read past the table or hide entries.
    return opcode <= kLastActionOpcode ? &kActions[opcode] : nullptr;
}

// For said the entry has an empty signature, so its arity is 0 even though arguments follow it in
// the code. Callers have to treat kSaidOpcode separately to find its length.
const Command* test_command(std::uint8_t opcode) {
    // Tests start at 1, so opcode 1 is entry 0 and opcode 19 is entry 18. Without the lower bound,
    // opcode 0 would wrap around to a huge index.
    return opcode >= 1 && opcode <= kLastTestOpcode ? &kTests[opcode - 1u] : nullptr;
}

// The comparison is exact, so upper and lower case differ. The result is null when neither the
// table nor the extra spellings have the name.
const Command* find_action_command(std::string_view name) {
    for (const Command& command : kActions) {
        if (command.name == name) {
            return &command;
        }
    }
    // The entry returned carries the table's own name: looking up get.mse.posn gives the command
    // whose name is mouse.posn. Code that prints command.name thus shows the main spelling, not
    // the one that was looked up.
    for (const OtherSpelling& other : kOtherActionSpellings) {
        if (other.name == name) {
            return &kActions[other.opcode];
        }
    }
    return nullptr;
}

// Actions and tests are separate name spaces with overlapping opcodes: 7 is subn as an action and
// isset as a test. The caller must know from the context which lookup to use.
const Command* find_test_command(std::string_view name) {
    for (const Command& command : kTests) {
        if (command.name == name) {
            return &command;
        }
    }
    for (const OtherSpelling& other : kOtherTestSpellings) {
        if (other.name == name) {
            // centre.posn has opcode 17 and so gives kTests[16], which is center.posn.
            return &kTests[other.opcode - 1u];
        }
    }
    return nullptr;
}

}  // namespace agi
