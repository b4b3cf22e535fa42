# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# Most tests wait on devices, timers and file syncs: twice as many at once as cores keeps the cores busy.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS ?=

.PHONY: run test deps build clean

run: build
	./$(BUILD)/apps/QuelboPlus

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j$(TEST_JOBS) --output-on-failure

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@# Ninja's automoc misses headers added to a globbed target; a fresh scan is cheap.
	@find $(BUILD) -path '*_autogen/timestamp' -delete 2>/dev/null || true
	cmake --build $(BUILD) -j$(JOBS)

clean:
	rm -rf $(BUILD)
