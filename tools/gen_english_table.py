#!/usr/bin/env python3
"""Generates src/core/text/EnglishTable.cpp, the built-in English string table.

Usage: gen_english_table.py CATALOGUE.md OUTPUT.cpp

CATALOGUE.md is the text catalogue of the user interface: every entry appears there as STR<n> followed
by its English text in double quotes (STR9 "None Configuration Opened "). A quoted text ends at the
first double quote that is followed by the end of the line, a blank or punctuation, so a text may hold
quoted words of its own (... must be "When Equal to Value"). The runs of numbered row headings are
given below as rules. Entries without a text hold a single blank.

The script stops without writing when one entry is quoted with two different texts or when a rule
disagrees with a quoted text, so that no choice is made silently.
"""
import re
import sys

TABLE_SIZE = 2700
BLANK = " "


def numbered_runs():
    """Runs of entries whose texts follow a pattern instead of being quoted one by one."""
    runs = {}
    for i in range(64):
        runs[610 + i] = "DALI ID Device %d" % i
        runs[680 + i] = "Select/Unselect the DALI ID Device %d from the Network" % i
    for g in range(1, 17):
        runs[767 + g] = "DALI Group %d" % g
    runs[784] = "DALI Broadcast"
    return runs


def own_texts():
    """Texts of this program that the catalogue does not hold, placed in free entries of their window's block."""
    return {
        # The language code of the table's texts (a code such as de, it or pt_BR, which each language
        # file sets for its own language): Qt's own texts, such as the buttons of questions and the file
        # dialogs, are shown in that language.
        39: "en",
        # The guide for the engineer, opened with F1 in any window and from the About window. %1 is the
        # path of the guide's page.
        30: "Guide",
        31: "Open the guide for the engineer (F1)",
        32: "The guide cannot be found: %1",
        # Software options: a check by hand while the server has not answered yet.
        322: "Checking for a newer version ...",
        # New Configuration: the name rule that a typed name and an archive's name both follow.
        111: "Error! Name project is not valid: it must not begin with a dot, begin or end with a blank, or "
             "contain control characters, line breaks or characters that change the direction of the text",
        # Open Configuration: carrying a configuration to another workstation as one zip file.
        208: "Export",
        209: "Import",
        210: "Export the Selected Configuration to a zip file",
        211: "Import a Configuration from a zip file",
        212: "Configuration archive",
        # Communication settings: the warning about a name of station that PROFINET does not accept.
        553: "Warning PROFINET!! The Name of Station is not accepted by PROFINET:",
        554: "The device may not be found on the network. Do you want to save this Name of Station anyway?",
        555: "The Name of Station is empty.",
        556: "Only lower case letters a-z, digits 0-9, hyphens and dots are allowed.",
        557: "A part between dots is empty (a dot at the start or at the end, or two dots together).",
        558: "A part between dots begins or ends with a hyphen.",
        559: "A part between dots is longer than 63 characters.",
        560: "The Name of Station is longer than 15 characters.",
        561: "The Name of Station has the form of an IP address (n.n.n.n).",
        562: "The Name of Station begins with port-xyz or port-xyz-abcde, which PROFINET reserves.",
        # Update dialog: the device search window (809-813, 829-831 are reserved for it). Entry 829 holds
        # the column headings, separated by "|".
        809: "Search Devices in the Network",
        810: "Network Interface",
        811: "Search",
        812: "Blink",
        813: "Use",
        829: "Name of Station|IP Address|Subnet Mask|MAC Address|Vendor ID|Device ID|GX30517",
        830: "Searching needs permission to send raw network frames: run sudo setcap cap_net_raw+ep on the program file.",
        831: "The device refused the Signal request.",
        # Update dialog: what stops an update before or after the reachability check (free entries after
        # the dialog's block). %1 is a path or the system's reason, %2 the system's reason.
        850: "The firmware image \"%1\" is missing: the update needs it.",
        851: "The device cannot be checked: %1",
        852: "The update program \"%1\" cannot be started: %2",
        # Device search: a capture library is there but lacks functions; %1 names them.
        853: "The packet capture library wpcap.dll lacks what the search needs (%1): install a current Npcap.",
        # Device search: DCP Set from the window (name of station, IP parameters, factory reset), the
        # state of a device's address, and the limit of the list. %1.. are MAC addresses, names and values.
        860: "Assign name\u2026",
        861: "Assign address\u2026",
        862: "Factory reset\u2026",
        863: "Assign Name of Station",
        864: "Assign IP Address",
        865: "Permanent",
        866: "Keep the value when the device restarts; without it the device forgets it at the next restart",
        867: "Assign the name of station \"%1\" to the device %2 (%3)?",
        868: "without a name of station",
        869: "Assign the IP address %1, subnet mask %2 and default gateway %3 to the device %4 (%5)?",
        870: "none",
        871: "The device keeps it only until it restarts.",
        872: "This device is not a GX30517 gateway.",
        873: "Reset the device %1 (%2) to its factory settings? It loses its name of station and its IP address: neither the PROFINET controller nor the update can reach it until both are assigned again.",
        874: "The device does not support this request (option not supported).",
        875: "The device does not support this setting (suboption not supported or no data set available).",
        876: "The device refused the value itself (suboption not set): it does not take this name of station or address, or not in this state.",
        877: "The device lacks the resources for the request (resource error).",
        878: "The device cannot take the setting now (SET not possible by local reasons).",
        879: "The device is exchanging data with a PROFINET controller and refuses the change: stop that connection first (in operation, SET not possible by the application).",
        880: "The device refused the request with the error code %1.",
        881: "The device did not answer.",
        882: "The device took the new setting but did not answer the search afterwards: press Search to list it again.",
        883: "The device took the new setting.",
        884: "Address State",
        885: "not set",
        886: "set",
        887: "set by DHCP",
        888: "unknown (%1)",
        889: "%1, address conflict",
        890: "More devices answered than the list holds: only the first %1 are shown.",
        891: "The Name of Station cannot be assigned:",
        892: "The device is reset to its factory settings.",
        893: "Another device of the list already has this name of station (%1): the PROFINET controller "
             "reaches only one of two devices with the same name.",
        894: "Another device of the list already has this IP address (%1): the update and the PROFINET "
             "controller would reach either of them.",
        # Site commissioning: the plan of a whole site, its problems, the commissioning and its record.
        940: "Commission site…",
        941: "Commission site",
        942: "Configuration",
        943: "Device MAC",
        944: "Name now",
        945: "Address now",
        946: "To send",
        947: "State",
        948: "Load map file…",
        949: "Commission",
        950: "Stop",
        951: "Open record",
        952: "Close",
        953: "name",
        954: "address",
        955: "name and address",
        956: "nothing: already right",
        957: "no device",
        958: "verified",
        959: "already right",
        960: "refused: %1",
        961: "no answer",
        962: "not verified: %1",
        963: "stopped",
        964: "waiting",
        965: "%1: the configuration has no communication settings (ParGen.xml).",
        966: "%1: the name of station \"%2\" is refused: %3",
        967: "%1: the address is refused: %2",
        968: "%1 and %2 have the same name of station \"%3\".",
        969: "%1 and %2 have the same address %3.",
        970: "Map line %1: there is no configuration \"%2\" in the site.",
        971: "Map line %1: no device with the MAC address %2 answered the search.",
        972: "Map line %1: the MAC address %2 is named twice (line %3 too).",
        973: "Map line %1 is not a configuration and the MAC address of one device: %2",
        974: "%1: the device %2 would get the name \"%3\", which the device %4 already holds.",
        975: "%1: the device %2 would get the address %3, which the device %4 already holds.",
        976: "%1: the device %2 is not a GX30517 (vendor %3, device %4).",
        977: "%1: several devices hold the name of station \"%2\" (%3): name the right one in the map file.",
        978: "Map line %1: the configuration \"%2\" is named twice (line %3 too).",
        979: "There is no configuration \"%1\" in the workspace.",
        980: "The map file \"%1\" cannot be read: %2",
        981: "%1 verified, %2 already right, %3 failed, %4 without a device; %5 configurations.",
        982: "The record cannot be written: %1",
        983: "%1: the communication settings cannot be read: %2",
        984: "Send names and addresses to %1 devices on %2 as the plan shows?",
        985: "Commissioning record of the site",
        986: "Searching…",
        987: "The plan has problems: nothing is sent until they are solved.",
        988: "The map file \"%1\" does not begin with the line configuration,mac.",
        989: "Problems",
        990: "Type of station",
        991: "Name before",
        992: "Address before",
        993: "Name after",
        994: "Address after",
        995: "Result",
        996: "Device's answer",
        997: "Time",
        998: "Tessora %1, started %2, finished %3",
        999: "Search again",
        # GSDML save: the questions before writing a file whose input data engineering tools refuse. The
        # number is the one the communication settings show as Number Byte Out (STR536); %1 is the
        # length, %2 the limit.
        1012: "The PROFINET input data of this configuration, shown as Number Byte Out in the communication "
              "settings, is 0 bytes (no DALI device selected and no input-device rule): engineering tools "
              "refuse such a GSDML file. Write it anyway?",
        1013: "The PROFINET input data of this configuration, shown as Number Byte Out in the communication "
              "settings, is %1 bytes, more than the %2 bytes a PROFINET device can send in one connection: "
              "engineering tools refuse such a GSDML file. Write it anyway?",
        # DALI Access rule tables: a list cell left with a text that no entry of its list begins with.
        # %1 is the page, %2 the row, %3 the column heading and %4 the typed text.
        2567: "%1 row %2, %3: no entry of the list begins with \"%4\". The cell keeps its previous value.",
        # The address rules, the device search and its name-first step.
        563: "The subnet mask is not contiguous: its ones must stand together at the left (as in 255.255.255.0).",
        564: "The IP address lies in 0.0.0.0/8, which stands for this network and is no address of a device.",
        565: "The IP address lies in 127.0.0.0/8, the loopback addresses that every computer keeps for itself.",
        566: "The IP address is a multicast or reserved address (224.0.0.0 and above).",
        567: "The host part of the IP address is all zeros: that is the address of the subnet itself.",
        568: "The host part of the IP address is all ones: that is the broadcast address of the subnet.",
        569: "The default gateway is not in the subnet of the IP address.",
        570: "The default gateway is the IP address itself.",
        571: "Warning PROFINET!! The device refuses these address settings:",
        572: "Do you want to save these values anyway?",
        573: "The IP address cannot be assigned:",
        854: "Use the IP address of this device for the update",
        855: "%1, inactive (no name)",
        856: "Use its IP address %1 for the update all the same?",
        895: "Assign name and address…",
        896: "Assign Name of Station and IP Address",
        897: 'Assign the name of station "%1", then the IP address %2, subnet mask %3 and default gateway %4 to the device %5 (%6)?',
        898: "The device has no name of station and does not use its IP address until it has one: assign a name first.",
        899: "The device has no usable IP address (not set, not known or in conflict): assign an address first.",
        # The update dialog: the update program found where its job is not; the raw-frame advice on Windows.
        857: 'The update program "%1" is not in the folder its job is written to, "%2", and may not find the job there: put the update program into that folder.',
        858: "Searching needs the packet capture driver Npcap to send raw network frames: install Npcap, without restricting it to administrators.",
    }


QUOTE_START = re.compile(r'STR(\d+)(?:,? in English)? "')
TEXT_END_FOLLOWERS = set(" \t,;.:)|")


def quoted_text(line, start):
    """The text from start up to its closing quote, or None when the line has no closing quote."""
    pos = start
    while True:
        end = line.find('"', pos)
        if end < 0:
            return None
        after = line[end + 1:end + 2]
        if after == "" or after in TEXT_END_FOLLOWERS:
            return line[start:end]
        pos = end + 1


def extract(catalogue_lines):
    found = {}
    for line_no, line in enumerate(catalogue_lines, 1):
        for m in QUOTE_START.finditer(line):
            number = int(m.group(1))
            text = quoted_text(line, m.end())
            if text is None:
                sys.exit("line %d: STR%d has no closing quote" % (line_no, number))
            found.setdefault(number, []).append((line_no, text))
    return found


def cxx_literal(text):
    out = []
    for ch in text:
        c = ord(ch)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif c < 0x20 or 0x7F <= c < 0xA0:
            out.append("\\%03o" % c)
        elif c < 0x7F:
            out.append(ch)
        elif c <= 0xFFFF:
            out.append("\\u%04X" % c)
        else:
            out.append("\\U%08X" % c)
    return 'u"' + "".join(out) + '"'


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_english_table.py CATALOGUE.md OUTPUT.cpp")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")

    found = extract(lines)
    table = [BLANK] * TABLE_SIZE
    problems = []
    for number, quotes in sorted(found.items()):
        if not 0 <= number < TABLE_SIZE:
            problems.append("STR%d is outside the table" % number)
            continue
        texts = {t for _, t in quotes}
        if len(texts) > 1:
            problems.append("STR%d is quoted with different texts: %s"
                            % (number, "; ".join("line %d %r" % q for q in quotes)))
            continue
        table[number] = texts.pop()
    for number, text in numbered_runs().items():
        if number in found and table[number] != text:
            problems.append("STR%d: rule gives %r, catalogue %r" % (number, text, table[number]))
        table[number] = text
    for number, text in own_texts().items():
        if table[number] != BLANK:
            problems.append("STR%d: own text %r would replace %r" % (number, text, table[number]))
        table[number] = text
    if problems:
        sys.exit("\n".join(problems))

    filled = sum(1 for t in table if t != BLANK)
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write("// Generated by tools/gen_english_table.py from the text catalogue: do not edit by hand.\n")
        out.write("// %d entries carry a text; the others are empty slots holding a single blank.\n" % filled)
        out.write('#include "StringTable.h"\n\n#include <iterator>\n#include <string_view>\n\n')
        out.write("namespace {\n\n")
        out.write("// Kept as static UTF-16 data so that building the table allocates only the list itself.\n")
        out.write("constexpr std::u16string_view englishTexts[] = {\n")
        for number, text in enumerate(table):
            out.write("    /* %4d */ %s,\n" % (number, cxx_literal(text)))
        out.write("};\n\n")
        out.write("static_assert(std::size(englishTexts) == StringTable::StringTableSize);\n\n")
        out.write("}\n\n")
        out.write("QString StringTable::englishText(int number)\n{\n")
        out.write("    if (number < 0 || number >= StringTableSize)\n        return QString();\n")
        out.write("    const std::u16string_view text = englishTexts[number];\n")
        out.write("    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));\n")
        out.write("}\n\n")
        out.write("void StringTable::Build_English_Table()\n{\n")
        out.write("    m_entries.clear();\n    m_entries.reserve(StringTableSize);\n")
        out.write("    for (int number = 0; number < StringTableSize; ++number)\n")
        out.write("        m_entries.append(englishText(number));\n")
        out.write("}\n")
    print("%d entries with a text, %d blank" % (filled, TABLE_SIZE - filled))
    for number, text in enumerate(table):
        if '"' in text or any(ord(c) > 0x7E or ord(c) < 0x20 for c in text):
            print("check by hand: STR%d %r" % (number, text))


if __name__ == "__main__":
    main()
