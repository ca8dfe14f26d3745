#!/usr/bin/env python3
"""Turns the language tables and the getter list into C++ sources.

usage: l10n_tables.py --getters getters.json --template app_texts.h.in --out DIR
                      en.json [other tables...]

The first table is English: it fixes the key set, the argument slots of every
template and the English text every getter must carry. Any table whose keys or
slots differ, and any getter whose English form differs from the English table,
stops the build with a message naming the key.
"""

import argparse
import json
import os
import re
import sys

SLOT = re.compile(r"\{(\d+)\}")
NAMED_SLOT = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")
GETTER = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)(?:\((.*)\))?$")
PARAM = re.compile(r"^(text|int) ([A-Za-z_][A-Za-z0-9_]*)$")
KEY = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
CPP_TYPES = {"text": "const QString&", "int": "int"}
# Getter names that C++ reserves get a trailing underscore; QML still sees the key.
CPP_RESERVED = {"auto", "class", "default", "delete", "export", "final", "import", "new",
                "operator", "override", "register", "template", "this", "union"}


class TableError(Exception):
    pass


def read_object(path):
    def pairs(items):
        seen = {}
        for key, value in items:
            if key in seen:
                raise TableError(f"{path}: key {key!r} appears twice")
            seen[key] = value
        return seen

    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f, object_pairs_hook=pairs)
    except json.JSONDecodeError as e:
        raise TableError(f"{path}: {e}") from e
    if not isinstance(data, dict):
        raise TableError(f"{path}: not an object of key and text")
    for key, value in data.items():
        if not isinstance(value, str):
            raise TableError(f"{path}: {key}: the text is not a string")
    return data


def slots(path, key, text):
    """The argument indices a template uses; any other brace is an error."""
    found = [int(n) for n in SLOT.findall(text)]
    if "{" in SLOT.sub("", text) or "}" in SLOT.sub("", text):
        raise TableError(f"{path}: {key}: a brace that is not an argument slot")
    used = sorted(set(found))
    if used != list(range(len(used))):
        raise TableError(f"{path}: {key}: argument slots {used} do not count up from {{0}}")
    if len(found) != len(used):
        raise TableError(f"{path}: {key}: an argument slot appears twice")
    return used


def check_texts(path, key, text):
    if any(ord(c) < 0x20 for c in text):
        raise TableError(f"{path}: {key}: the text holds a control character")


def language_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def load_tables(paths):
    tables = []
    for path in paths:
        table = read_object(path)
        for key, text in table.items():
            if not KEY.match(key):
                raise TableError(f"{path}: {key!r} is not a valid key")
            check_texts(path, key, text)
        tables.append((language_of(path), path, table))
    _, english_path, english = tables[0]
    english_slots = {k: slots(english_path, k, t) for k, t in english.items()}
    for _, path, table in tables[1:]:
        missing = sorted(set(english) - set(table))
        extra = sorted(set(table) - set(english))
        if missing:
            raise TableError(f"{path}: keys missing: {', '.join(missing)}")
        if extra:
            raise TableError(f"{path}: keys not in the English table: {', '.join(extra)}")
        for key, text in table.items():
            if slots(path, key, text) != english_slots[key]:
                raise TableError(f"{path}: {key}: arguments differ from the English template "
                                 f"{english[key]!r}")
    return tables, english_slots


def load_getters(path, english, english_slots):
    getters = []
    for signature, form in read_object(path).items():
        m = GETTER.match(signature)
        if not m:
            raise TableError(f"{path}: {signature!r} is not a getter signature")
        key, plist = m.group(1), m.group(2)
        params = []
        if plist is not None:
            for p in plist.split(","):
                pm = PARAM.match(p.strip())
                if not pm:
                    raise TableError(f"{path}: {key}: parameter {p.strip()!r} is not "
                                     "'text NAME' or 'int NAME'")
                params.append((pm.group(1), pm.group(2)))
        names = [n for _, n in params]
        if len(set(names)) != len(names):
            raise TableError(f"{path}: {key}: a parameter name appears twice")
        if key not in english:
            raise TableError(f"{path}: {key}: no such key in the English table")
        if len(params) != len(english_slots[key]):
            raise TableError(f"{path}: {key}: English text {form!r} takes {len(params)} "
                             f"arguments, the table's {english[key]!r} {len(english_slots[key])}")
        positional = NAMED_SLOT.sub(
            lambda s: "{%d}" % names.index(s.group(1)) if s.group(1) in names else s.group(0),
            form)
        if positional != english[key]:
            raise TableError(f"{path}: {key}: English text {form!r} differs from the table's "
                             f"{english[key]!r}")
        getters.append((key, params, positional))
    return getters


def cpp_string(text):
    out = []
    for c in text:
        if c in '\\"':
            out.append("\\" + c)
        else:
            out.append(c)
    return 'u"' + "".join(out) + '"'


def write(path, content):
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


HEADER = "// Generated by tools/l10n_tables.py from src/l10n; edit the tables, not this file.\n"


def message_data(tables, english_slots):
    keys = sorted(tables[0][2])
    h = [HEADER, "#pragma once\n", "#include <array>", "#include <cstddef>", "#include <string_view>\n",
         "namespace norvane::l10n::data {\n",
         f"inline constexpr std::size_t kMessageCount = {len(keys)};",
         "using Column = std::array<std::u16string_view, kMessageCount>;\n",
         "// Keys in ascending order of UTF-16 code units; every column follows this order.",
         "extern const Column kKeys;",
         "// How many arguments each message takes (the same in every language).",
         "extern const std::array<unsigned char, kMessageCount> kArgumentCounts;",
         "// The locale names of the tables, English first, and their texts.",
         f"inline constexpr std::size_t kTableCount = {len(tables)};",
         "extern const std::array<std::u16string_view, kTableCount> kLocaleNames;",
         "extern const std::array<const Column*, kTableCount> kTexts;\n",
         "} // namespace norvane::l10n::data", ""]
    c = [HEADER, '#include "l10n/message_data.h"\n', "namespace norvane::l10n::data {\n",
         "const Column kKeys = {"]
    c += [f"    {cpp_string(k)}," for k in keys]
    c += ["};\n", "const std::array<unsigned char, kMessageCount> kArgumentCounts = {"]
    c += [f"    {len(english_slots[k])}," for k in keys]
    c += ["};\n"]
    for language, _, table in tables:
        c.append(f"static const Column k{language} = {{")
        c += [f"    {cpp_string(table[k])}," for k in keys]
        c.append("};\n")
    c.append("const std::array<std::u16string_view, kTableCount> kLocaleNames = {"
             + ", ".join(cpp_string(lang) for lang, _, _ in tables) + "};")
    c.append("const std::array<const Column*, kTableCount> kTexts = {"
             + ", ".join(f"&k{lang}" for lang, _, _ in tables) + "};\n")
    c.append("} // namespace norvane::l10n::data\n")
    return "\n".join(h), "\n".join(c)


def cpp_name(key):
    return key + "_" if key in CPP_RESERVED else key


def app_texts(template, getters):
    props, decls, defs = [], [], [HEADER, '#include "l10n/app_texts.h"\n',
                                   '#include "l10n/message_catalog.h"',
                                   '#include "l10n/message_table.h"\n',
                                   "namespace norvane::l10n {\n"]
    for key, params, english in getters:
        name = cpp_name(key)
        if not params:
            props.append(f"    Q_PROPERTY(QString {key} READ {name} CONSTANT)")
            decls.append(f"    [[nodiscard]] QString {name}() const;")
            defs.append(f"QString AppTexts::{name}() const {{\n"
                        f"    return text(QStringLiteral({cpp_string(english)[1:]}), "
                        f"QStringLiteral({cpp_string(key)[1:]}), {{}});\n}}\n")
            continue
        plist = ", ".join(f"{CPP_TYPES[t]} {n}" for t, n in params)
        decls.append(f"    [[nodiscard]] Q_INVOKABLE QString {name}({plist}) const;")
        values = ", ".join(f"QString::number({n})" if t == "int" else n for t, n in params)
        defs.append(f"QString AppTexts::{name}({plist}) const {{\n"
                    f"    const QStringList values{{{values}}};\n"
                    f"    return text(substituteArguments(u{cpp_string(english)[1:]}, values),\n"
                    f"                QStringLiteral({cpp_string(key)[1:]}), values);\n}}\n")
    defs.append("} // namespace norvane::l10n\n")
    if "@PROPERTIES@" not in template or "@GETTERS@" not in template:
        raise TableError("the header template lacks @PROPERTIES@ or @GETTERS@")
    header = HEADER + template.replace("@PROPERTIES@", "\n".join(props)).replace(
        "@GETTERS@", "\n".join(decls))
    return header, "\n".join(defs)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--getters", required=True)
    ap.add_argument("--template", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("tables", nargs="+")
    args = ap.parse_args(argv)
    try:
        if language_of(args.tables[0]) != "en":
            raise TableError("the first table must be en.json")
        tables, english_slots = load_tables(args.tables)
        getters = load_getters(args.getters, tables[0][2], english_slots)
        with open(args.template, encoding="utf-8") as f:
            template = f.read()
        data_h, data_cpp = message_data(tables, english_slots)
        texts_h, texts_cpp = app_texts(template, getters)
    except (TableError, OSError) as e:
        print(f"l10n_tables: {e}", file=sys.stderr)
        return 1
    out = os.path.join(args.out, "l10n")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "message_data.h"), data_h)
    write(os.path.join(out, "message_data.cpp"), data_cpp)
    write(os.path.join(out, "app_texts.h"), texts_h)
    write(os.path.join(out, "app_texts_getters.cpp"), texts_cpp)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
