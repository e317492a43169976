#!/usr/bin/env python3
"""The Windows zip as a user unpacks it, checked on its stored bytes: every name stored as
UTF-8 and flagged so (bit 11, 0x800) in both the local and the central header; the files a user
needs, in CP932 with CR LF; Qt's licence folder whole; and, inside the executable, a manifest for
Windows 10 and 11 only and a version block with the copyright and the company; this program's
own source archive, which ソースコード.txt names, and the sections of 使い方.txt.

Usage: check_windows_package.py <zip> <Qt's licence folder> <Qt's source note> <authors> <maintainer>
"""
import io
import os
import re
import struct
import sys
import tarfile
import zipfile

UTF8_FLAG = 0x800
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

zip_path, qt_licences, qt_note, authors, maintainer = sys.argv[1:6]
failures = []


def fail(text):
    failures.append(text)


def stored_entries(data):
    """(name bytes, central flags, local flags) of every entry, read from the raw headers."""
    end = data.rfind(b"PK\x05\x06")
    count, _, central = struct.unpack_from("<HII", data, end + 10)
    entries = []
    for _ in range(count):
        if data[central:central + 4] != b"PK\x01\x02":
            raise SystemExit("check_windows_package: broken central directory")
        flags = struct.unpack_from("<H", data, central + 8)[0]
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", data, central + 28)
        local = struct.unpack_from("<I", data, central + 42)[0]
        name = data[central + 46:central + 46 + name_size]
        local_flags = struct.unpack_from("<H", data, local + 6)[0]
        local_name_size = struct.unpack_from("<H", data, local + 26)[0]
        if data[local + 30:local + 30 + local_name_size] != name:
            fail(f"the local header of {name!r} names another file")
        entries.append((name, flags, local_flags))
        central += 46 + name_size + extra_size + comment_size
    return entries


with open(zip_path, "rb") as f:
    raw = f.read()
entries = stored_entries(raw)
names = set()
for name, flags, local_flags in entries:
    try:
        text = name.decode("utf-8")
    except UnicodeDecodeError:
        fail(f"the stored name {name!r} is not UTF-8")
        continue
    names.add(text)
    if not name.isascii() and not (flags & UTF8_FLAG and local_flags & UTF8_FLAG):
        fail(f"{text} is not flagged as UTF-8 (central 0x{flags:04x}, local 0x{local_flags:04x})")

top = os.path.basename(zip_path)[: -len(".zip")] + "/"
version = os.path.basename(zip_path).split("-")[1]
source_archive = f"zav_setting-{version}-source.tar.gz"
needed = ["zav_setting.exe", "使い方.txt", "ソースコード.txt", "LICENSE.txt", source_archive,
          "licenses/mingw-w64-runtime.txt", "licenses/gcc-runtime.txt"]
needed += ["licenses/Qt/" + f for f in sorted(os.listdir(qt_licences))]
for part in needed:
    if top + part not in names:
        fail(f"{top}{part} is not in the zip")
# The code these licences cover is in the executable, so the licence folder must hold them.
for part in ["3rdparty-pcre2-LICENCE-SLJIT", "corelib-text-UNICODE_LICENSE.txt",
             "gui-painting-QIMAGETRANSFORM_LICENSE.txt", "LGPL-3.0-only.txt", "qt6-base-debian-copyright"]:
    if top + "licenses/Qt/" + part not in names:
        fail(f"Qt's licence folder lacks {part}")

archive = zipfile.ZipFile(zip_path)
# zipfile reads a name without the flag as code page 437; the entries by their stored name.
members = {}
for info in archive.infolist():
    stored = info.filename if info.flag_bits & UTF8_FLAG else info.filename.encode("cp437").decode("utf-8", "replace")
    members[stored] = info


def windows_text(part):
    """A text file of the zip as Notepad reads it: CP932 with CR LF line ends."""
    data = archive.read(members[top + part])
    if b"\n" in data.replace(b"\r\n", b""):
        fail(f"{part} has a line end without CR")
    try:
        return data.decode("cp932")
    except UnicodeDecodeError:
        fail(f"{part} is not CP932")
        return ""


if top + "使い方.txt" in names and "Windows 10 以降" not in windows_text("使い方.txt"):
    fail("使い方.txt does not say Windows 10 以降")
if top + "ソースコード.txt" in names:
    source = windows_text("ソースコード.txt")
    with open(qt_note, encoding="utf-8") as f:
        note = f.read().split("\n")
    qt_version = note[0].removeprefix("qt6-base ")
    for part in [f"qt6-base=" + qt_version, "make windows", source_archive] + [o for o in note[1:] if o]:
        if part not in source:
            fail(f"ソースコード.txt does not name {part}")
    # The offer points at something in hand, not at an address.
    if "example.org" in source or maintainer in source:
        fail("ソースコード.txt points to an address, not to the source in the zip")
if top + source_archive in names:
    # This program's own source: a gzip tar under one folder, with what a rebuild needs.
    with tarfile.open(fileobj=io.BytesIO(archive.read(members[top + source_archive])), mode="r:gz") as tar:
        files = set(tar.getnames())
    for part in ["CMakeLists.txt", "Makefile", "LICENSE", "app/main.cpp", "tools/build-qt-windows",
                 "resources/windows/ソースコード.txt"]:
        if f"zav_setting-{version}/{part}" not in files:
            fail(f"{source_archive} lacks {part}")
    if any(not f.startswith(f"zav_setting-{version}") for f in files):
        fail(f"{source_archive} has files outside zav_setting-{version}/")
if top + "使い方.txt" in names:
    guide = windows_text("使い方.txt")
    for part in ["ショートカット", "リンク先", "から設定を読み込みますか",
                 "Shift+F10", "Ctrl+Z", "アップロードする", "zav_setting.exe と zav_setting.ini は"]:
        if part not in guide:
            fail(f"使い方.txt does not say {part}")
if top + "LICENSE.txt" in names:
    licence = windows_text("LICENSE.txt")
    for part in ["MIT License", f"Copyright (c) 2026 {authors}", "Permission is hereby granted"]:
        if part not in licence:
            fail(f"LICENSE.txt lacks {part}")

if top + "zav_setting.exe" in names:
    exe = archive.read(members[top + "zav_setting.exe"])
    manifest = re.search(rb"<assembly .*?</assembly>", exe, re.S)
    if not manifest:
        fail("the executable has no manifest")
    else:
        systems = set(re.findall(rb'supportedOS Id="([^"]+)"', manifest.group(0)))
        if systems != {WINDOWS_10_AND_11.encode()}:
            fail(f"the manifest declares {sorted(systems)}, not Windows 10 and 11 alone")
    # The version block's strings are UTF-16: key, padding, value.
    for key, value in [("CompanyName", authors),
                       ("LegalCopyright", f"Copyright (c) 2026 {authors}. MIT License.")]:
        pattern = re.escape(key.encode("utf-16-le")) + rb"(?:\x00\x00)+" + re.escape(value.encode("utf-16-le") + b"\x00\x00")
        if not re.search(pattern, exe):
            fail(f"the version block has no {key} \"{value}\"")

for failure in failures:
    print("check_windows_package:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
