#!/usr/bin/env python3
"""A small PPML compositor for the tests: renders each PAGE of a PPML job file by placing its MARKs' objects.

    ppml_compose.py JOB.ppml OUTPUT-FOLDER [--dpi N] [--png] [--gs PATH] [--objects FOLDER]

For every page of the job (in document order) it writes OUTPUT-FOLDER/page-N.ppm (N from 1), a raw PPM rendered by
Ghostscript at N dots per inch (default 72) on a page of the paper's size (PAGE_DESIGN's TrimBox); with --png,
OUTPUT-FOLDER/page-N.png instead. With --objects, each INTERNAL_DATA object is also written to FOLDER, decoded,
under its Label.

It knows nothing of the program that wrote the job: it reads the job with lxml (never fetching the DOCTYPE's
remote DTD) and builds one PostScript program that, page by page, sets the coordinate system of each mark and
runs the mark's object in it:

  - a MARK's Position moves the origin (points, y upward); its VIEW's TRANSFORM is concatenated;
  - an OCCURRENCE_REF names an OCCURRENCE of a REUSABLE_OBJECT: the occurrence's VIEW, then the reusable object's
    VIEW, then each of its OBJECTs in turn;
  - an OBJECT's Position moves the origin again; its VIEW's TRANSFORM is concatenated and its CLIP_RECT
    (llx lly urx ury) clips;
  - the fonts of SUPPLIED_RESOURCES (PostScript font files) are run before the first page;
  - the object's source is EXTERNAL_DATA (a file named relative to the job file) or INTERNAL_DATA (Base64,
    decoded into a scratch file); application/postscript is run as an EPS file with its BoundingBox's lower
    left corner at the object's origin; application/pdf is first turned into EPS by Ghostscript (eps2write), so
    that every object is placed the same way, with its MediaBox's lower left corner at the origin; image/jpeg is
    drawn by the PostScript DCT filter at the SOURCE's Dimensions. An object placed by several marks is decoded
    and converted once. Other formats are refused (exit status 3), never left out of the picture.

Exit status: 0 rendered, 2 bad arguments, 3 a job the compositor cannot render (the reason on standard error),
4 Ghostscript failed.
"""

import argparse
import base64
import os
import re
import struct
import subprocess
import sys
import tempfile

from lxml import etree


class JobError(Exception):
    pass


def numbers(text, count, what):
    values = [float(v) for v in (text or "").split()]
    if len(values) != count:
        raise JobError("%s: %d numbers expected, got %r" % (what, count, text))
    return values


def ps_string(text):
    """A PostScript string literal of the text (a file path)."""
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def bounding_box(path):
    """The EPS file's %%BoundingBox (llx lly urx ury); the HiResBoundingBox is not needed for placement."""
    with open(path, "rb") as eps:
        head = eps.read(1 << 16)
    # DOS EPS binary header: the PostScript section's offset and length.
    if head[:4] == b"\xc5\xd0\xd3\xc6":
        offset, length = struct.unpack("<II", head[4:12])
        with open(path, "rb") as eps:
            eps.seek(offset)
            head = eps.read(min(length, 1 << 16))
    match = re.search(rb"%%BoundingBox:\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)", head)
    if not match:
        raise JobError("%s: no %%%%BoundingBox" % path)
    return [float(v) for v in match.groups()]


def media_box(path):
    """The first page's /MediaBox of a PDF file whose page objects are not compressed into object streams."""
    with open(path, "rb") as pdf:
        data = pdf.read()
    match = re.search(rb"/MediaBox\s*\[\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s*\]", data)
    if not match:
        raise JobError("%s: no /MediaBox in the open" % path)
    return [float(v) for v in match.groups()]


def jpeg_size(path):
    """Width, height and components of a JPEG file, from its first start-of-frame marker."""
    with open(path, "rb") as jpeg:
        data = jpeg.read()
    at = 2
    while at + 9 < len(data):
        if data[at] != 0xFF:
            raise JobError("%s: not a JPEG file" % path)
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height, data[at + 9]
        at += 2 + length
    raise JobError("%s: no frame header" % path)


class Compositor:
    def __init__(self, job_path, scratch, gs, objects=None):
        self.job_path = job_path
        self.folder = os.path.dirname(os.path.abspath(job_path))
        self.scratch = scratch
        self.gs = gs
        self.objects = objects
        self.read_folders = {self.folder, scratch}
        self.internal_count = 0
        self.converted_count = 0
        self.decoded = {}    # INTERNAL_DATA's place in the tree -> its scratch file
        self.converted = {}  # PDF file -> its EPS
        parser = etree.XMLParser(load_dtd=False, no_network=True, resolve_entities=False)
        self.root = etree.parse(job_path, parser).getroot()
        if self.root.tag != "PPML":
            raise JobError("the root element is %s, not PPML" % self.root.tag)
        design = self.root.find("PAGE_DESIGN")
        if design is None:
            raise JobError("no PAGE_DESIGN")
        llx, lly, urx, ury = numbers(design.get("TrimBox"), 4, "TrimBox")
        self.paper = (urx - llx, ury - lly)
        # Occurrence names, job-wide: (reusable object, occurrence).
        self.occurrences = {}
        for reusable in self.root.iter("REUSABLE_OBJECT"):
            for occurrence in reusable.iter("OCCURRENCE"):
                self.occurrences[occurrence.get("Name")] = (reusable, occurrence)

    # ---- The objects' files

    def source_file(self, source):
        external = source.find("EXTERNAL_DATA")
        if external is not None:
            path = os.path.join(self.folder, external.get("Src"))
            if not os.path.isfile(path):
                raise JobError("object file %s is missing" % path)
            self.read_folders.add(os.path.dirname(os.path.abspath(path)))
            return path
        internal = source.find("INTERNAL_DATA")
        if internal is None:
            raise JobError("a SOURCE without data")
        if internal.get("Encoding") != "Base64":
            raise JobError("INTERNAL_DATA %s is not Base64" % internal.get("Label"))
        place = internal.getroottree().getpath(internal)
        if place in self.decoded:
            return self.decoded[place]
        self.internal_count += 1
        label = os.path.basename(internal.get("Label") or "object")
        path = os.path.join(self.scratch, "internal-%d-%s" % (self.internal_count, label))
        data = base64.b64decode("".join((internal.text or "").split()), validate=True)
        with open(path, "wb") as out:
            out.write(data)
        if self.objects:
            with open(os.path.join(self.objects, label), "wb") as out:
                out.write(data)
        self.decoded[place] = path
        return path

    def as_eps(self, pdf):
        if pdf in self.converted:
            return self.converted[pdf]
        self.converted_count += 1
        eps = os.path.join(self.scratch, "pdf-%d.eps" % self.converted_count)
        done = subprocess.run([self.gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=eps2write",
                               "-sOutputFile=" + eps, pdf], capture_output=True, text=True)
        if done.returncode != 0 or not os.path.isfile(eps):
            raise JobError("Ghostscript could not turn %s into EPS: %s" % (pdf, done.stderr.strip()))
        self.converted[pdf] = eps
        return eps

    # ---- PostScript

    @staticmethod
    def view(view, out):
        if view is None:
            return
        transform = view.find("TRANSFORM")
        if transform is not None:
            a, b, c, d, e, f = numbers(transform.get("Matrix"), 6, "TRANSFORM")
            out.append("[%r %r %r %r %r %r] concat" % (a, b, c, d, e, f))
        clip = view.find("CLIP_RECT")
        if clip is not None:
            llx, lly, urx, ury = numbers(clip.get("Rectangle"), 4, "CLIP_RECT")
            out.append("newpath %r %r moveto %r %r lineto %r %r lineto %r %r lineto closepath clip newpath"
                       % (llx, lly, urx, lly, urx, ury, llx, ury))

    def object(self, element, out):
        x, y = numbers(element.get("Position"), 2, "OBJECT Position")
        source = element.find("SOURCE")
        if source is None:
            raise JobError("an OBJECT without SOURCE")
        form = source.get("Format")
        width, height = numbers(source.get("Dimensions"), 2, "Dimensions")
        path = self.source_file(source)
        out.append("gsave %r %r translate" % (x, y))
        self.view(element.find("VIEW"), out)
        if form in ("application/postscript", "application/pdf"):
            if form == "application/pdf":
                # Ghostscript's EPS keeps the page's coordinates but tells the ink's box: the page's own box
                # places it.
                llx, lly, _, _ = media_box(path)
                path = self.as_eps(path)
            else:
                llx, lly, _, _ = bounding_box(path)
            out.append("%r %r translate" % (-llx, -lly))
            out.append("%s PlaceEPS" % ps_string(path))
        elif form == "image/jpeg":
            pixels_wide, pixels_high, components = jpeg_size(path)
            if components not in (1, 3, 4):
                raise JobError("%s: %d colour components" % (path, components))
            space = {1: "/DeviceGray", 3: "/DeviceRGB", 4: "/DeviceCMYK"}[components]
            decode = " ".join(["0 1"] * components)
            out.append("%r %r scale %s setcolorspace" % (width, height, space))
            out.append("<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 /Decode [%s] "
                       "/ImageMatrix [%d 0 0 %d 0 %d] /DataSource %s (r) file /DCTDecode filter >> image"
                       % (pixels_wide, pixels_high, decode, pixels_wide, -pixels_high, pixels_high,
                          ps_string(path)))
        else:
            raise JobError("objects of format %s cannot be rendered here" % form)
        out.append("grestore")

    def supplied_fonts(self, out):
        """Each font the job supplies is run once before the pages, as a printer loads a job's resources."""
        for resource in self.root.iter("SUPPLIED_RESOURCE"):
            if resource.get("Type") != "Font":
                continue
            if resource.get("Format") != "application/postscript":
                raise JobError("font %s of format %s cannot be loaded here"
                               % (resource.get("ResourceName"), resource.get("Format")))
            out.append("%s run" % ps_string(self.source_file(resource)))

    def mark(self, mark, out):
        x, y = numbers(mark.get("Position"), 2, "MARK Position")
        out.append("gsave %r %r translate" % (x, y))
        reference = mark.find("OCCURRENCE_REF")
        if reference is not None:
            name = reference.get("Ref")
            if name not in self.occurrences:
                raise JobError("OCCURRENCE_REF %s names no occurrence" % name)
            reusable, occurrence = self.occurrences[name]
            self.view(occurrence.find("VIEW"), out)
            self.view(reusable.find("VIEW"), out)
            objects = reusable.findall("OBJECT")
        else:
            self.view(mark.find("VIEW"), out)
            objects = mark.findall("OBJECT")
        if not objects:
            raise JobError("a MARK without object")
        for element in objects:
            self.object(element, out)
        out.append("grestore")

    def program(self):
        pages = list(self.root.iter("PAGE"))
        if not pages:
            raise JobError("the job holds no PAGE")
        width, height = self.paper
        out = ["%!PS",
               # An EPS file run in its own save level, with showpage disarmed and the operand and dictionary
               # stacks put back as they were (the usual EPS inclusion).
               "/PlaceEPS { /VSEPSState save def /VSDicts countdictstack def /VSOps count 2 sub def",
               "  userdict begin /showpage {} def 0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin",
               "  10 setmiterlimit [] 0 setdash newpath false setoverprint false setstrokeadjust",
               "  run count VSOps sub {pop} repeat countdictstack VSDicts sub {end} repeat",
               "  VSEPSState restore } bind def",
               "<< /PageSize [%r %r] >> setpagedevice" % (width, height)]
        self.supplied_fonts(out)
        for page in pages:
            for mark in page.findall("MARK"):
                self.mark(mark, out)
            out.append("showpage")
        return "\n".join(out) + "\n", len(pages)

    def render(self, output, dpi, png=False):
        program, count = self.program()
        ps = os.path.join(self.scratch, "job.ps")
        with open(ps, "w", encoding="utf-8") as out:
            out.write(program)
        permits = ["--permit-file-read=" + os.path.join(folder, "") for folder in sorted(self.read_folders)]
        device, extension = ("png16m", "png") if png else ("ppmraw", "ppm")
        done = subprocess.run([self.gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", *permits, "-sDEVICE=" + device,
                               "-r%d" % dpi, "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                               "-sOutputFile=" + os.path.join(output, "page-%d." + extension), ps],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.stderr.write(done.stdout + done.stderr)
            return 4
        sys.stdout.write("%d pages\n" % count)
        return 0


def main():
    parser = argparse.ArgumentParser(description="Renders the pages of a PPML job by placing its marks.")
    parser.add_argument("job")
    parser.add_argument("output")
    parser.add_argument("--dpi", type=int, default=72)
    parser.add_argument("--png", action="store_true")
    parser.add_argument("--gs", default="gs")
    parser.add_argument("--objects")
    try:
        arguments = parser.parse_args()
    except SystemExit:
        return 2
    os.makedirs(arguments.output, exist_ok=True)
    if arguments.objects:
        os.makedirs(arguments.objects, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="ppml-compose-") as scratch:
        try:
            compositor = Compositor(arguments.job, os.path.realpath(scratch), arguments.gs, arguments.objects)
            return compositor.render(arguments.output, arguments.dpi, arguments.png)
        except (JobError, etree.XMLSyntaxError, ValueError, OSError) as error:
            sys.stderr.write("ppml_compose: %s: %s\n" % (arguments.job, error))
            return 3


if __name__ == "__main__":
    sys.exit(main())
