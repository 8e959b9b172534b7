# The two commands of the README: `make demo` and `make test`. Both install what is missing, configure and build.
SANITIZE ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

ifeq ($(SANITIZE),1)
# One clang tree serves the sanitizer test run and the fuzz runs: every target is built with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation, and the fuzz targets are built with them.
BUILD ?= build-sanitize
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=clang++ -DVELDSPINNER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

# ccache keeps its cache in the build tree unless CCACHE_DIR names another folder (CI names one outside the
# clone, so that its runs on one machine compile only what changed); nothing goes into the home folder.
export CCACHE_DIR ?= $(abspath $(BUILD))/ccache
# A compile that misses the cache is not run through the preprocessor first: ccache hashes the headers the
# compiler's dependency file names (the build asks for one anyway).
export CCACHE_DEPEND ?= 1

.PHONY: all deps configure build test demo bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt:print_suppressions=0 ctest --output-on-failure -j $(JOBS)

# The demo keeps everything it writes (maker folder, preferences, workspace, index files) in a folder of the build
# tree, never in the home folder; set DEMO_HOME to keep it elsewhere.
DEMO_HOME ?= $(BUILD)/demo-home
DEMO_ENV = XDG_CONFIG_HOME=$(abspath $(DEMO_HOME))/config VELDSPINNER_APP_DIR=$(abspath $(DEMO_HOME))/app

# A heading before each step of the demo.
STEP = @printf '\n== %s\n'

# The demo builds what it runs (the plug-ins and the programs); the tests are built by `make test`.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target demo_programs
	@mkdir -p $(DEMO_HOME)/config $(DEMO_HOME)/app $(BUILD)/demo
	$(STEP) "1. The plug-ins the host loads"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins list
	$(STEP) "2. A record-definition file as the parser reads it"
	$(DEMO_ENV) $(BUILD)/bin/ddftool check examples/ddf/mailing.ddf
	$(STEP) "3. Records of a data file, looked up by key and by number"
	$(DEMO_ENV) $(BUILD)/bin/ddftool data examples/ddf/mailing.ddf Mailing examples/data/addresses.csv --key Holt --record 3
	$(STEP) "4. Records of an HTTP data source"
	tools/http-demo.sh $(BUILD) $(abspath $(DEMO_HOME))/http
	$(STEP) "5. PDF tools: sample pages imposed as a booklet and stamped"
	$(BUILD)/bin/pdfsample pages $(BUILD)/demo/proofs.pdf 14
	$(BUILD)/bin/pdfsample sheet $(BUILD)/demo/sheet.pdf --layers
	$(BUILD)/bin/pdftools attach $(BUILD)/demo/sheet.pdf QVRIMPOSITION examples/pdftools/booklet-2up.json -o $(BUILD)/demo/booklet-template.pdf
	$(BUILD)/bin/pdftools impose $(BUILD)/demo/booklet-template.pdf $(BUILD)/demo/proofs.pdf $(BUILD)/demo/booklet.pdf --kind 5 --layers 2
	$(BUILD)/bin/pdftools stamp $(BUILD)/demo/booklet.pdf examples/pdftools/stamp.json -o $(BUILD)/demo/booklet-stamped.pdf
	@if command -v qpdf > /dev/null; then qpdf --check $(BUILD)/demo/booklet-stamped.pdf; \
	else echo "qpdf is not installed: the imposed PDF is not checked"; fi
	$(STEP) "6. A document exported to PDF and PNG"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export examples/documents/postcard.indd $(abspath $(BUILD))/demo/postcard.pdf
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export examples/documents/postcard.indd $(abspath $(BUILD))/demo/postcard.png
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export --show-adornments examples/showcase/members.indd $(abspath $(BUILD))/demo/members-tags.png 1
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export --show-adornments examples/documents/charts.indd $(abspath $(BUILD))/demo/charts-tags.png 1
	@if command -v qpdf > /dev/null; then qpdf --check $(BUILD)/demo/postcard.pdf; \
	else echo "qpdf is not installed: the exported PDF is not checked"; fi
	$(STEP) "7. A document dumped, and saved again byte for byte"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins dump examples/documents/postcard.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins save examples/documents/postcard.indd $(abspath $(BUILD))/demo/postcard.indd
	cmp examples/documents/postcard.indd $(BUILD)/demo/postcard.indd && echo "postcard.indd saved again byte for byte"
	$(STEP) "8. Tagged Text read into a frame of the document"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins import-text examples/documents/postcard.indd 37 examples/text/address.txt $(abspath $(BUILD))/demo/postcard-address.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins dump $(abspath $(BUILD))/demo/postcard-address.indd
	$(STEP) "9. Letters merged from the example addresses in one command"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins build examples/documents/letter.indd examples/data/addresses.csv -o $(abspath $(BUILD))/demo/letters.pdf
	@if command -v qpdf > /dev/null; then qpdf --check $(BUILD)/demo/letters.pdf; \
	else echo "qpdf is not installed: the merged PDF is not checked"; fi
	$(STEP) "10. The same letters built through the definition \"Mailing\" of a DDF file"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins build --pdf $(abspath $(BUILD))/demo/letters-ddf.pdf examples/documents/letter.indd examples/ddf/mailing.ddf Mailing examples/data/addresses.csv 1-4 $(abspath $(BUILD))/demo/letters-ddf.indd
	$(STEP) "11. The showcase: 210 members' letters and statements with pictures, PDF pages, rules and symbols"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins build --quiet --pdf $(abspath $(BUILD))/demo/members.pdf examples/showcase/members.indd examples/showcase/members.ddf Members examples/showcase/members.csv all $(abspath $(BUILD))/demo/members.indd
	@echo "the showcase is built: $(BUILD)/demo/members.indd and $(BUILD)/demo/members.pdf"
	@if command -v pdftoppm > /dev/null; then pdftoppm -png -r 60 -f 1 -l 4 $(BUILD)/demo/members.pdf $(BUILD)/demo/members-page && \
	echo "its first pages as pictures: $(BUILD)/demo/members-page-*.png"; fi
	$(STEP) "12. Typed tags: a text file read into a new document, its tags made links, the addresses merged"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins import-text examples/text/typed-letter.txt $(abspath $(BUILD))/demo/typed-letter.indd
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins tags-to-links $(abspath $(BUILD))/demo/typed-letter.indd
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins build --quiet $(abspath $(BUILD))/demo/typed-letter.indd examples/data/addresses.csv -o $(abspath $(BUILD))/demo/typed-letters.pdf
	@echo "the typed letters are merged: $(BUILD)/demo/typed-letters.pdf"
	$(STEP) "13. The showcase letter proofed: each link's name where its value goes"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins proof examples/showcase/members.indd $(abspath $(BUILD))/demo/members-proof.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export $(abspath $(BUILD))/demo/members-proof.indd $(abspath $(BUILD))/demo/members-proof.pdf 1
	@if command -v pdftoppm > /dev/null; then pdftoppm -png -r 60 -f 1 -l 1 $(BUILD)/demo/members-proof.pdf $(BUILD)/demo/members-proof && \
	echo "the proofed page as a picture: $(BUILD)/demo/members-proof-1.png"; fi
	$(STEP) "14. A price list priced: each item's name and price taken from the data by its item code"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins price examples/documents/price-list.indd examples/ddf/prices.ddf Prices examples/data/prices.csv $(abspath $(BUILD))/demo/price-list.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export $(abspath $(BUILD))/demo/price-list.indd $(abspath $(BUILD))/demo/price-list.pdf 1
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export $(abspath $(BUILD))/demo/price-list.indd $(abspath $(BUILD))/demo/price-list.png 1
	@if command -v qpdf > /dev/null; then qpdf --check $(BUILD)/demo/price-list.pdf; \
	else echo "qpdf is not installed: the priced PDF is not checked"; fi
	@echo "the priced list: $(BUILD)/demo/price-list.pdf and $(BUILD)/demo/price-list.png"
	$(STEP) "15. A host script fills the greeting card with a name and a town and exports it"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins run examples/scripts/fill-greeting.jsx document=examples/documents/greeting.indd who=Ada town=Leith pdf=$(abspath $(BUILD))/demo/greeting.pdf
	@if command -v pdftoppm > /dev/null; then pdftoppm -png -r 60 -f 1 -l 1 $(BUILD)/demo/greeting.pdf $(BUILD)/demo/greeting && \
	echo "the filled card as a picture: $(BUILD)/demo/greeting-1.png"; fi
	$(STEP) "16. The showcase output as PDF/VT jobs of 50 members each, through the PDF output driver"
	rm -rf $(BUILD)/demo/jobs
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins output --split 50 --vt examples/showcase/members.indd examples/showcase/members.ddf Members examples/showcase/members.csv -o $(abspath $(BUILD))/demo/jobs
	@if command -v qpdf > /dev/null; then for job in $(BUILD)/demo/jobs/*.pdf; do qpdf --check "$$job" > /dev/null && \
	echo "$$job: $$(qpdf --show-npages "$$job") pages, sound for qpdf, VDP info $$(qpdf --show-attachment=QVRVDPINFO "$$job")"; done; \
	else echo "qpdf is not installed: the job files are not checked"; fi
	@echo "the output run's report: $(BUILD)/demo/jobs/members-report.txt"
	$(STEP) "17. The showcase built by a host script through Lumenfield's script methods, followed with idle passes"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins run examples/scripts/merge-showcase.jsx document=examples/showcase/members.indd ddf=examples/showcase/members.ddf definition=Members data=examples/showcase/members.csv indd=$(abspath $(BUILD))/demo/members-scripted.indd pdf=$(abspath $(BUILD))/demo/members-scripted.pdf
	@if command -v qpdf > /dev/null; then qpdf --check $(BUILD)/demo/members-scripted.pdf > /dev/null && \
	echo "$(BUILD)/demo/members-scripted.pdf: $$(qpdf --show-npages $(BUILD)/demo/members-scripted.pdf) pages, sound for qpdf"; \
	else echo "qpdf is not installed: the scripted build's PDF is not checked"; fi
	@if command -v pdftoppm > /dev/null; then pdftoppm -png -r 60 -f 1 -l 2 $(BUILD)/demo/members-scripted.pdf $(BUILD)/demo/members-scripted && \
	echo "its first pages as pictures: $(BUILD)/demo/members-scripted-*.png"; fi
	$(STEP) "18. Grouped pictures: each member's portrait replaced by a grouped-picture file of its own, placed by Plexifig"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins build --quiet --pdf $(abspath $(BUILD))/demo/members-groups.pdf examples/showcase/members.indd examples/showcase/members-groups.ddf MemberGroups examples/showcase/members-groups.csv all $(abspath $(BUILD))/demo/members-groups.indd
	@$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins dump $(BUILD)/demo/members-groups.indd > $(BUILD)/demo/members-groups.txt
	@for colour in "Signal Red" "Sea Green" "Harbour Blue"; do grep -q "fill \"$$colour\"" $(BUILD)/demo/members-groups.txt || \
	{ echo "the built document has no grouped picture in $$colour" >&2; exit 1; }; done
	@echo "each member's grouped picture is placed: $(BUILD)/demo/members-groups.indd and $(BUILD)/demo/members-groups.pdf"
	@if command -v pdftoppm > /dev/null; then pdftoppm -png -r 60 -f 1 -l 1 $(BUILD)/demo/members-groups.pdf $(BUILD)/demo/members-groups-page && \
	echo "its first page as a picture: $(BUILD)/demo/members-groups-page-*.png"; fi
	$(STEP) "19. Menu actions from the command line: the numbering utility's file and a control box"
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins --answer "text:0x1DB601=1;text:0x1DB602=12;text:0x1DB603=T-;text:0x1DB605=3;text:0x1DB606=0;ok" --answer $(abspath $(BUILD))/demo/numbers.txt action 0x1B9D1E
	@head -4 $(BUILD)/demo/numbers.txt
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins --answer "item:0x1B9E1B=#1;ok" action 0x1B9D0D examples/documents/greeting.indd 16 $(abspath $(BUILD))/demo/greeting-box.indd
	@$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins dump $(BUILD)/demo/greeting-box.indd | grep "spline 16" | grep -q "nonprinting adorned 0xE2C18" || \
	{ echo "the greeting's frame is no control box" >&2; exit 1; }
	@echo "the greeting's frame is a copies control box: $(BUILD)/demo/greeting-box.indd"
	$(STEP) "20. Line tests of the letter: for each link the address whose value sets widest, then narrowest"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins line-test longest examples/documents/letter.indd examples/data/addresses.csv $(abspath $(BUILD))/demo/letter-longest.indd
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins line-test shortest examples/documents/letter.indd examples/data/addresses.csv $(abspath $(BUILD))/demo/letter-shortest.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export $(abspath $(BUILD))/demo/letter-longest.indd $(abspath $(BUILD))/demo/letter-longest.png 1
	@echo "the letter with each link's widest value: $(BUILD)/demo/letter-longest.indd and .png"
	$(STEP) "21. The showcase letter's linked items numbered in column order, then proofed so that the numbers show"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins sequence-items examples/showcase/members.indd 5 1 1 $(abspath $(BUILD))/demo/members-numbered.indd
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins proof $(abspath $(BUILD))/demo/members-numbered.indd
	$(DEMO_ENV) $(BUILD)/bin/veldspinner --plugins $(BUILD)/plugins export $(abspath $(BUILD))/demo/members-numbered.indd $(abspath $(BUILD))/demo/members-numbered.png 1
	@echo "the numbered and proofed letter: $(BUILD)/demo/members-numbered.png"
	$(STEP) "22. The showcase letters written as a PPML job: each portrait one object, placed again by reference"
	@rm -rf $(BUILD)/demo/ppml && mkdir -p $(BUILD)/demo/ppml
	$(DEMO_ENV) $(BUILD)/bin/ppmlpages --plugins $(BUILD)/plugins --bleed 9 $(BUILD)/demo/members.indd $(BUILD)/demo/ppml/members.ppml
	@if command -v xmllint > /dev/null; then xmllint --noout --nonet --dtdvalid driver/tests/oracle/ppml-job.dtd $(BUILD)/demo/ppml/members.ppml 2>&1 | \
	grep -v "network entity\|failed to load external entity\|PODi//DTD\|^ *^" ; \
	xmllint --noout --nonet --dtdvalid driver/tests/oracle/ppml-job.dtd $(BUILD)/demo/ppml/members.ppml 2> /dev/null && \
	echo "the job file is valid XML of the PPML elements it uses (xmllint, without fetching its DTD)"; \
	else echo "xmllint is not installed: the job file is not checked"; fi
	$(STEP) "23. A preflight of the showcase: every asset the first 20 members name, with its status, before any output"
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins preflight --quiet --verify --range 1-20 --report $(abspath $(BUILD))/demo/members-preflight.txt examples/showcase/members.indd examples/showcase/members.ddf Members examples/showcase/members.csv $(abspath $(BUILD))/demo/members-preflighted.indd
	@echo "the preflight report: $(BUILD)/demo/members-preflight.txt; the document with its stored results: $(BUILD)/demo/members-preflighted.indd"
	$(STEP) "24. The showcase output as optimized PostScript jobs of 50 members each, through the optimized PostScript driver"
	rm -rf $(BUILD)/demo/postscript
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins output --postscript --split 50 examples/showcase/members.indd examples/showcase/members.ddf Members examples/showcase/members.csv -o $(abspath $(BUILD))/demo/postscript
	@if command -v gs > /dev/null; then for job in $(BUILD)/demo/postscript/*.ps; do \
	pages=$$(gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox "$$job" 2>&1 | grep -c '^%%BoundingBox') || exit 1; \
	echo "$$job: $$pages pages for Ghostscript, $$(grep -c ' QVR:ExecImageCache$$' "$$job") pictures run again from the printer's cache"; done && \
	gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=png16m -r60 -dFirstPage=1 -dLastPage=1 -sOutputFile=$(BUILD)/demo/postscript-page-1.png $(BUILD)/demo/postscript/members_1-50.ps && \
	echo "its first page as Ghostscript renders it: $(BUILD)/demo/postscript-page-1.png"; \
	else echo "Ghostscript is not installed: the job files are not checked"; fi
	@echo "the output run's report: $(BUILD)/demo/postscript/members-report.txt"
	$(STEP) "25. The showcase output as PPML jobs of 50 members each, through the PPML output driver"
	rm -rf $(BUILD)/demo/ppml-run
	$(DEMO_ENV) $(BUILD)/bin/vsmerge --plugins $(BUILD)/plugins output --ppml --split 50 examples/showcase/members.indd examples/showcase/members.ddf Members examples/showcase/members.csv -o $(abspath $(BUILD))/demo/ppml-run
	@if command -v xmllint > /dev/null; then for job in $(BUILD)/demo/ppml-run/*.ppml; do \
	xmllint --noout --nonet --dtdvalid driver/tests/oracle/ppml-job.dtd "$$job" 2> /dev/null || \
	{ xmllint --noout --nonet --dtdvalid driver/tests/oracle/ppml-job.dtd "$$job" 2>&1 | grep -v "network entity\|failed to load external entity\|PODi//DTD\|^ *^"; exit 1; }; \
	echo "$$job: valid (xmllint, without fetching its DTD), $$(grep -c '<PAGE>' "$$job") pages, $$(grep -c '<REUSABLE_OBJECT>' "$$job") reusable objects placed $$(grep -c '<OCCURRENCE_REF' "$$job") times, $$(grep -c '<SUPPLIED_RESOURCE ' "$$job") fonts supplied beside it"; done; \
	else echo "xmllint is not installed: the job files are not checked"; fi
	@if command -v gs > /dev/null && /usr/bin/python3 -c "import lxml.etree" 2> /dev/null; then rm -rf $(BUILD)/demo/ppml-run-pages; \
	/usr/bin/python3 driver/tests/oracles/ppml_compose.py --png --dpi 60 $(BUILD)/demo/ppml-run/members_1-50.ppml $(BUILD)/demo/ppml-run-pages > /dev/null && \
	echo "members_1-50.ppml's $$(ls $(BUILD)/demo/ppml-run-pages | wc -l) pages put together from the job file alone (each mark's object placed by Ghostscript): $(BUILD)/demo/ppml-run-pages/page-1.png ..."; \
	else echo "Ghostscript or Python's lxml is not installed: the job's pages are not put together"; fi
	@echo "the output run's report: $(BUILD)/demo/ppml-run/members-report.txt"

# `make bench` runs every benchmark at its full size; `make bench QUICK=1` runs each once on small inputs, as CI
# does, to prove that it still works. Either fails when a benchmark's step fails.
QUICK ?=
BENCH_ENV = $(if $(filter-out 0,$(QUICK)),VELDSPINNER_BENCH_QUICK=1 )

# Every fuzz target of the clang tree for FUZZ_SECONDS each, from its seeds; any finding fails.
fuzz:
	$(MAKE) build SANITIZE=1
	tools/run-fuzzers.sh build-sanitize $(FUZZ_SECONDS)

bench: build
	@test -x $(BUILD)/bin/veldspinner_bench || { echo "no benchmarks built in $(BUILD) (they are built in the plain tree only; is libbenchmark-dev installed?)" >&2; exit 1; }
	$(BENCH_ENV)$(BUILD)/bin/veldspinner_bench
	$(BENCH_ENV)$(BUILD)/bin/pdftools_bench
	$(BENCH_ENV)$(BUILD)/bin/http_bench
	$(BENCH_ENV)$(BUILD)/bin/jobfinishing_bench
	$(BENCH_ENV)$(BUILD)/bin/ppml_bench

clean:
	rm -rf build build-sanitize
