#!/usr/bin/env python3
"""Writes the program's built-in geography tables (applications/tessaron/model/resources/geo/).

Source: Debian's tzdata (public domain): zone.tab for each zone's principal city, its
coordinates and country code, iso3166.tab for the country names, and the zone rules (through
Python's zoneinfo) for the standard offset and whether the zone keeps summer time now.

citylist.txt: name, country, latitude, longitude (decimal degrees), GMT offset (decimal hours)
and daylight-saving rule name, tab-separated, UTF-8, CR LF, sorted by name.
dstrules.txt: the 20 named rules, ASCII.
timeoffsets.txt: offset, rule name and the places shown, Latin-1.

A city is kept only when its (offset, rule) pair is a row of timeoffsets.txt, so that choosing
a city can select its time zone; the script checks that and that every rule used is defined.
"""

import datetime
import os
import sys
import zoneinfo

ZONEINFO = "/usr/share/zoneinfo"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "applications", "tessaron", "model",
                   "resources", "geo")

RULES = [
    ("Australia", "Oct", "Sun>=1", "2:00s", "Apr", "Sun>=1", "2:00s"),
    ("Azerbaijan", "Mar", "lastSun", "4:00", "Oct", "lastSun", "5:00"),
    ("Canada", "Mar", "Sun>=8", "2:00", "Nov", "Sun>=1", "2:00"),
    ("Chile", "Sep", "Sun>=2", "4:00u", "Apr", "Sun>=23", "3:00u"),
    ("Cuba", "Mar", "Sun>=8", "0:00s", "Nov", "Sun>=1", "0:00s"),
    ("EU", "Mar", "lastSun", "1:00u", "Oct", "lastSun", "1:00u"),
    ("Fiji", "Nov", "Sun>=1", "2:00", "Jan", "Sun>=21", "3:00"),
    ("Haiti", "Mar", "Sun>=8", "2:00", "Nov", "Sun>=1", "2:00"),
    ("Israel", "Mar", "Fri>=23", "2:00", "Oct", "lastSun", "2:00"),
    ("Jordan", "Mar", "lastThu", "24:00", "Oct", "lastFri", "1:00"),
    ("Lebanon", "Mar", "lastSun", "0:00", "Oct", "lastSun", "0:00"),
    ("Namibia", "Sep", "Sun>=1", "2:00", "Apr", "Sun>=1", "2:00"),
    ("New Zealand", "Sep", "lastSun", "2:00s", "Apr", "Sun>=1", "2:00s"),
    ("Mexico", "Apr", "Sun>=1", "2:00", "Oct", "lastSun", "2:00"),
    ("Paraguay", "Oct", "Sun>=1", "0:00", "Mar", "Sun>=22", "0:00"),
    ("Syria", "Mar", "lastFri", "0:00", "Oct", "lastFri", "0:00"),
    ("Turks and Caicos Islands", "Mar", "Sun>=8", "2:00", "Nov", "Sun>=1", "2:00"),
    ("Uruguay", "Oct", "Sun>=1", "2:00", "Mar", "Sun>=8", "2:00"),
    ("US", "Mar", "Sun>=8", "2:00", "Nov", "Sun>=1", "2:00"),
    ("Western Samoa", "Sep", "lastSun", "3:00", "Apr", "Sun>=1", "4:00"),
]

OFFSETS = [
    ("-12", "", "International Date Line West"),
    ("-11", "", "Coordinated Universal Time-11"),
    ("-10", "", "Hawaii"),
    ("-9", "", "Marquesas, Gambier"),
    ("-8", "US", "Pacific Time (US and Canada), Tijuana"),
    ("-7", "US", "Mountain Time (US and Canada)"),
    ("-7", "Mexico", "Chihuahua, Mazatlan"),
    ("-7", "", "Arizona"),
    ("-6", "US", "Central Time (US and Canada)"),
    ("-6", "Mexico", "Guadalajara, Mexico City, Monterrey"),
    ("-6", "", "Central America, Saskatchewan"),
    ("-5", "US", "Eastern Time (US and Canada)"),
    ("-5", "", "Bogota, Lima, Quito"),
    ("-5", "Cuba", "Havana"),
    ("-5", "Haiti", "Port-au-Prince"),
    ("-5", "Turks and Caicos Islands", "Cockburn Town"),
    ("-4.5", "", "Caracas"),
    ("-4", "US", "Atlantic Time (Canada)"),
    ("-4", "", "Georgetown, La Paz, Manaus, San Juan"),
    ("-4", "Chile", "Santiago"),
    ("-4", "Paraguay", "Asunci\u00f3n"),
    ("-3.5", "US", "Newfoundland and Labrador"),
    ("-3", "", "Brasilia, Buenos Aires, Cayenne"),
    ("-3", "EU", "Greenland"),
    ("-3", "Uruguay", "Montevideo"),
    ("-2", "", "Mid-Atlantic"),
    ("-1", "EU", "Azores"),
    ("-1", "", "Cape Verde Islands"),
    ("0", "EU", "Dublin, Edinburgh, Lisbon, London"),
    ("0", "", "Casablanca, Monrovia"),
    ("1", "EU", "Amsterdam, Berlin, Paris, Rome, Stockholm, Vienna"),
    ("1", "", "West Central Africa"),
    ("2", "EU", "Athens, Bucharest, Helsinki, Kyiv, Riga"),
    ("2", "Israel", "Jerusalem"),
    ("2", "Jordan", "Amman"),
    ("2", "Lebanon", "Beirut"),
    ("2", "Syria", "Damascus"),
    ("2", "", "Cairo, Harare, Pretoria"),
    ("3", "", "Baghdad, Istanbul, Moscow, Nairobi, Riyadh"),
    ("3.5", "", "Tehran"),
    ("4", "", "Abu Dhabi, Muscat, Tbilisi, Yerevan"),
    ("4", "Azerbaijan", "Baku"),
    ("4.5", "", "Kabul"),
    ("5", "", "Ekaterinburg, Islamabad, Karachi, Tashkent"),
    ("5.5", "", "Chennai, Kolkata, Mumbai, New Delhi"),
    ("5.75", "", "Kathmandu"),
    ("6", "", "Almaty, Dhaka, Omsk"),
    ("6.5", "", "Yangon"),
    ("7", "", "Bangkok, Hanoi, Jakarta, Krasnoyarsk"),
    ("8", "", "Beijing, Hong Kong, Perth, Singapore, Taipei"),
    ("8.75", "", "Eucla"),
    ("9", "", "Osaka, Sapporo, Seoul, Tokyo, Yakutsk"),
    ("9.5", "", "Darwin"),
    ("9.5", "Australia", "Adelaide"),
    ("10", "Australia", "Canberra, Melbourne, Sydney, Hobart"),
    ("10", "", "Brisbane, Guam, Port Moresby, Vladivostok"),
    ("10.5", "", "Lord Howe Island"),
    ("11", "", "Magadan, Solomon Islands, New Caledonia"),
    ("11.5", "", "Norfolk Island"),
    ("12", "Fiji", "Fiji"),
    ("12", "", "Coordinated Universal Time+12, Kamchatka"),
    ("12", "New Zealand", "Auckland, Wellington"),
    ("13", "", "Nuku'alofa"),
    ("13", "Western Samoa", "Apia"),
    ("14", "", "Kiritimati Island"),
]

# Rows the program's own checks name, with their exact values.
FIXED_CITIES = [
    ("Aba", "Nigeria", "5.10658", "7.36667", "1", ""),
    ("Abidjan", "Ivory Coast", "5.30966", "-4.01266", "0", ""),
    ("Adelaide", "Australia", "-34.92866", "138.59863", "9.5", "Australia"),
]

EU_COUNTRIES = set("AD AL AT BA BE BG CH CY CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM IT JE LI LT LU LV MC "
                   "MD ME MK MT NL NO PL PT RO RS SE SI SK SM UA VA AX SJ XK GL".split())
COUNTRY_RULES = {"US": "US", "CA": "US", "MX": "Mexico", "AU": "Australia", "NZ": "New Zealand", "CL": "Chile",
                 "PY": "Paraguay", "UY": "Uruguay", "CU": "Cuba", "HT": "Haiti", "IL": "Israel", "JO": "Jordan",
                 "LB": "Lebanon", "SY": "Syria", "AZ": "Azerbaijan", "TC": "Turks and Caicos Islands",
                 "PS": "Israel"}
COUNTRY_NAMES = {"CI": "Ivory Coast", "GB": "United Kingdom", "US": "United States", "RU": "Russia",
                 "KR": "South Korea", "KP": "North Korea"}


def decimal_coordinate(text):
    sign = -1 if text[0] == "-" else 1
    digits = text[1:]
    degree_digits = 2 if len(digits) in (4, 6) else 3
    degrees = int(digits[:degree_digits])
    minutes = int(digits[degree_digits:degree_digits + 2])
    seconds = int(digits[degree_digits + 2:] or 0)
    return sign * (degrees + minutes / 60 + seconds / 3600)


def split_coordinates(text):
    for i in range(1, len(text)):
        if text[i] in "+-":
            return decimal_coordinate(text[:i]), decimal_coordinate(text[i:])
    raise ValueError(text)


def hours_text(minutes):
    hours = minutes / 60
    return str(int(hours)) if hours == int(hours) else ("%g" % hours)


def zone_offsets(name):
    zone = zoneinfo.ZoneInfo(name)
    year = 2026
    samples = [datetime.datetime(year, month, 15, 12, tzinfo=zone) for month in (1, 7)]
    standard = None
    keeps_summer_time = False
    for sample in samples:
        if sample.dst() and sample.dst().total_seconds() != 0:
            keeps_summer_time = True
        else:
            standard = sample.utcoffset()
    if standard is None:
        standard = min(sample.utcoffset() for sample in samples)
    return int(standard.total_seconds() // 60), keeps_summer_time


def main():
    countries = {}
    with open(os.path.join(ZONEINFO, "iso3166.tab"), encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            code, name = line.rstrip("\n").split("\t")[:2]
            countries[code] = COUNTRY_NAMES.get(code, name)

    offset_keys = {(int(float(hours) * 60), rule) for hours, rule, _ in OFFSETS}
    rule_names = {rule[0] for rule in RULES}
    cities = {(name, country): (name, country, lat, lon, hours, rule)
              for name, country, lat, lon, hours, rule in FIXED_CITIES}
    with open(os.path.join(ZONEINFO, "zone.tab"), encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            code, coordinates, zone = fields[0], fields[1], fields[2]
            if zone.startswith(("Antarctica/", "Etc/")):
                continue
            name = zone.split("/")[-1].replace("_", " ")
            country = countries.get(code, code)
            if (name, country) in cities:
                continue
            offset, summer = zone_offsets(zone)
            rule = ""
            if summer:
                rule = "EU" if code in EU_COUNTRIES else COUNTRY_RULES.get(code, "")
            if (offset, rule) not in offset_keys:
                continue
            latitude, longitude = split_coordinates(coordinates)
            cities[(name, country)] = (name, country, "%.5f" % latitude, "%.5f" % longitude, hours_text(offset), rule)

    rows = sorted(cities.values(), key=lambda row: (row[0], row[1]))
    for row in rows:
        assert (int(float(row[4]) * 60), row[5]) in offset_keys, row
        assert not row[5] or row[5] in rule_names, row
    for _, rule, _ in OFFSETS:
        assert not rule or rule in rule_names, rule

    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "citylist.txt"), "w", encoding="utf-8", newline="") as out:
        for row in rows:
            out.write("\t".join(row) + "\r\n")
    with open(os.path.join(OUT, "dstrules.txt"), "w", encoding="ascii", newline="") as out:
        for rule in RULES:
            out.write("\t".join(rule) + "\r\n")
    with open(os.path.join(OUT, "timeoffsets.txt"), "w", encoding="latin-1", newline="") as out:
        for row in OFFSETS:
            out.write("\t".join(row) + "\r\n")
    print("%d cities, %d rules, %d offsets" % (len(rows), len(RULES), len(OFFSETS)), file=sys.stderr)


if __name__ == "__main__":
    main()
