"""profile_record.py: NURVO.PFL as the Python scripts write and read it. The file is the
52-byte record, little-endian: rate, hours, insurance, factor (doubles), weeks and exemptions
(16-bit), state tax (a double), then the ids of the status and pay-cycle buttons (32-bit).
Python standard library only."""

import os
import struct

NAME = "NURVO.PFL"


def record(rate, hours, insurance, factor, weeks, exemptions, state_tax, status, cycle):
    return struct.pack("<ddddhhdII", rate, hours, insurance, factor, weeks, exemptions,
                       state_tax, status, cycle)


# The start texts' values with Married/Joint (2213) and Bi-Weekly (2218).
EXAMPLE_RECORD = record(25.0, 80.0, 500.0, 0.8176, 25, 0, 0.03, 2213, 2218)


def longer(data):
    """The record with eight bytes more, which a save drops: a save always shows."""
    return data + b"\x01" * 8


def hexdump(data):
    return " ".join(f"{b:02X}" for b in data)


def write_profile(folder, data):
    with open(os.path.join(folder, NAME), "wb") as f:
        f.write(data)


def read_profile(folder):
    """The file's bytes, b"" when there is none."""
    try:
        with open(os.path.join(folder, NAME), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""
