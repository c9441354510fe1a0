# The two commands the README names do everything: `make run` and `make test`.
.PHONY: all install build run test bench bundle fuzz format clean

all: build

install:
	@scripts/install.sh

build: install
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

bench: build
	@scripts/bench.sh

# The release folder, its archive and feed; BUNDLE_KEY signs them.
bundle: build
	@scripts/bundle.sh $(if $(BUNDLE_KEY),--key "$(BUNDLE_KEY)") $(if $(BUNDLE_URL),--url-base "$(BUNDLE_URL)") $(if $(BUNDLE_OUT),--out "$(BUNDLE_OUT)")

fuzz: install
	@scripts/fuzz.sh full

format:
	@git ls-files '*.cpp' '*.hpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build build-fuzz web/dist-desktop web/dist-web devservice/dist
