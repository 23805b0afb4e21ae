// One frame's update of a busy scene: 1,000 nodes running 10,000 actions between them (endless moves, scales,
// turns and fades in sequences, plus sequences ending in calls), the load of the heaviest screens many times
// over.

#include "engine/actions/Actions.h"
#include "engine/testing/HeadlessEngine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Fills one scene with endlessly repeating actions, so the load does not run down however many
// frames are measured.
void buildScene(HeadlessEngine& engine, int nodes, int actionsPerNode) {
    auto scene = Scene::create("Bench");
    for (int i = 0; i < nodes; ++i) {
        Node* n = scene->addChild(Node::create(), i % 7);
        // A grid of 40 columns, 20 units apart: node 999 stands at column 39, row 24, which is
        // (780, 480).
        n->setPosition(static_cast<float>(i % 40) * 20, static_cast<float>(i / 40) * 20);
        for (int k = 0; k < actionsPerNode; ++k) {
            // Durations run from 0.3 to 0.79 seconds in 50 steps, so the sequences do not all
            // change step on the same frame.
            double d = 0.3 + 0.01 * ((i + k) % 50);
            switch (k % 5) {
            // With 10 actions a node, each of the five kinds is started twice on every node.
            case 0:
                // The second move undoes the first, so nodes do not drift away over a long run.
                n->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(d, {5, 0}), MoveBy::create(d, {-5, 0}))));
                break;
            case 1:
                n->runAction(
                    RepeatForever::create(Sequence::create(ScaleTo::create(d, 1.1f), ScaleTo::create(d, 1))));
                break;
            case 2:
                n->runAction(
                    RepeatForever::create(Sequence::create(RotateTo::create(d, 4), RotateTo::create(d, -4))));
                break;
            case 3:
                n->runAction(
                    RepeatForever::create(Sequence::create(FadeTo::create(d, 100), FadeIn::create(d))));
                break;
            default:
                // The call holds a plain pointer to the node, so it must not run after the node is
                // gone.
                n->runAction(RepeatForever::create(Sequence::create(
                    DelayTime::create(d), CallFunc::create([n] { n->setVisible(!n->isVisible()); }))));
            }
        }
    }
    engine.runScene(std::move(scene));
}

void BM_FrameUpdate(benchmark::State& state) {
    HeadlessEngine engine;
    buildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Ten frames run before timing starts, which keeps the actions' first steps out of the result.
    engine.advanceFrames(10);
    for (auto _ : state)
        engine.advanceFrames(1);
    state.counters["actions"] = static_cast<double>(state.range(0) * state.range(1));
}

} // namespace

// The arguments are nodes and actions per node, 1000 x 10 = 10,000 actions; only the aggregates of
// the ten repetitions are printed.
BENCHMARK(BM_FrameUpdate)
    ->Args({1000, 10})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
