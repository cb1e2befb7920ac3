"""The listing of `quillo scan list`, read for cutting into slices, and
the slices themselves: runs of consecutive files, by bytes and by count."""

import json


class Listing:
    def __init__(self, header_line, file_lines, sizes):
        self.header_line = header_line  # bytes, with its line end
        self.header = json.loads(header_line)
        self.file_lines = file_lines    # bytes of each file line, as written
        self.sizes = sizes


def read_listing(path):
    with open(path, "rb") as f:
        header_line = f.readline()
        file_lines, sizes = [], []
        for line in f:
            # Only the type and size are read here; the paths go on as bytes.
            if line.startswith(b'{"type": "file"'):
                file_lines.append(line)
                sizes.append(json.loads(line)["size"])
    return Listing(header_line, file_lines, sizes)


class Slice:
    def __init__(self, number, first, end, size):
        self.number, self.first, self.end, self.size = number, first, end, size


def cut_slices(sizes, workers, min_bytes, max_bytes, max_files):
    """Guided cuts: each slice a share of what is left per worker, so that
    the slices shrink towards the end and the workers finish together,
    between min_bytes and max_bytes and at most max_files files."""
    remaining = sum(sizes)
    slices, first = [], 0
    while first < len(sizes):
        target = min(max(remaining // (2 * workers), min_bytes), max_bytes)
        end, size = first, 0
        while end < len(sizes) and end - first < max_files and (size < target or end == first):
            size += sizes[end]
            end += 1
        slices.append(Slice(len(slices), first, end, size))
        remaining -= size
        first = end
    return slices


def slice_text(listing, s):
    return listing.header_line + b"".join(listing.file_lines[s.first:s.end])
