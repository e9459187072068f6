#include "platform/nav_agent.h"

#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/navigation_detour.h"

namespace platform {

namespace {
constexpr int kMaxAgents = 1024;
constexpr float kMaxAgentRadius = 2.0f;
// How far from the mesh a destination or a joining agent may be and still find it.
constexpr float kFindExtents[3] = {2.0f, 2.0f, 2.0f};
// A transform moved by hand farther than this from where the crowd put it is a warp.
constexpr float kMovedByHand = 0.01f;
// Without auto-braking an agent still stops here, inside its stopping distance, as it passes.
constexpr float kArrivedInside = 0.05f;

Vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

Quat TurnTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Quat::Angle(from, to);
    if (angle <= maxDegrees || angle <= 0.0f) return to;
    return Quat::Slerp(from, to, maxDegrees / angle);
}
}  // namespace

/// The engine's crowd: one Detour crowd on the current mesh, rebuilt when the mesh is, and the agents
/// enabled in it. Updated once a frame by a stage hook installed when the first agent is enabled.
class NavCrowd {
public:
    explicit NavCrowd(Engine& engine) : engine_(engine) {}
    ~NavCrowd() { dtFreeCrowd(crowd_); }

    void Enabled(NavMeshAgent* agent) {
        if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
        agent->wantsCrowd_ = true;
        if (!hooked_) {
            hooked_ = true;
            // The crowd is a part of the engine and dies with it, so the hook may hold it.
            engine_.AddStageHook(FrameStage::AfterRoutines, nullptr, [this] { Update(); });
        }
    }
    void Disabled(NavMeshAgent* agent) {
        Leave(agent);
        agent->wantsCrowd_ = false;
        agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
    }

    /// Puts the agent into the crowd at the mesh point nearest `position`; false when there is none.
    bool Join(NavMeshAgent* agent, Vec3 position) {
        Leave(agent);
        if (!Ready()) return false;
        float nearest[3];
        dtPolyRef ref = 0;
        dtQueryFilter filter;
        filter.setIncludeFlags(static_cast<unsigned short>(agent->areaMask & NavMesh::kAllAreas));
        if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(&position.x, kFindExtents, &filter, &ref,
                                                                       nearest)) ||
            !ref) {
            if (!agent->offMeshLogged_)
                Log::Warning(Format("NavMeshAgent on \"{0}\": no navigation mesh near ({1:F2}, {2:F2}, {3:F2}); "
                                    "it stands still",
                                    agent->gameObject()->name, position.x, position.y, position.z));
            agent->offMeshLogged_ = true;
            return false;
        }
        dtCrowdAgentParams params = ParamsOf(*agent);
        const int index = crowd_->addAgent(nearest, &params);
        if (index < 0) {
            if (!agent->offMeshLogged_) Log::Error("NavMeshAgent: the crowd is full (1024 agents); it stands still");
            agent->offMeshLogged_ = true;
            return false;
        }
        agent->offMeshLogged_ = false;
        agent->index_ = index;
        agent->generation_ = engine_generation();
        slots_.resize(std::max<std::size_t>(slots_.size(), index + 1), nullptr);
        slots_[index] = agent;
        agent->requested_ = false;
        agent->pathFailed_ = false;
        agent->written_ = V(nearest);
        agent->transform().SetPosition(agent->written_);
        return true;
    }

    void Leave(NavMeshAgent* agent) {
        if (agent->index_ >= 0 && crowd_ && agent->generation_ == engine_generation())
            crowd_->removeAgent(agent->index_);
        if (agent->index_ >= 0 && agent->index_ < static_cast<int>(slots_.size())) slots_[agent->index_] = nullptr;
        agent->index_ = -1;
        agent->requested_ = false;
        agent->pathFailed_ = false;
    }

    /// The agent in the crowd, joining first when it is enabled and not yet in; null when it cannot be.
    const dtCrowdAgent* Seat(NavMeshAgent* agent) {
        if (!agent->wantsCrowd_) return nullptr;
        if (!Ready()) return nullptr;
        if (agent->index_ < 0 || agent->generation_ != engine_generation()) {
            agent->index_ = -1;
            if (!Join(agent, agent->transform().position())) return nullptr;
        }
        return crowd_->getAgent(agent->index_);
    }
    const dtCrowdAgent* Find(const NavMeshAgent* agent) const {
        // An agent of an older mesh's crowd is off the mesh until it joins the new one.
        if (agent->index_ < 0 || !crowd_ || agent->generation_ != generation_ ||
            generation_ != Navigation::mesh().generation())
            return nullptr;
        return crowd_->getAgent(agent->index_);
    }

    bool Request(NavMeshAgent* agent, Vec3 target) {
        const dtCrowdAgent* a = Seat(agent);
        if (!a) return false;
        dtQueryFilter filter;
        filter.setIncludeFlags(static_cast<unsigned short>(agent->areaMask & NavMesh::kAllAreas));
        float nearest[3];
        dtPolyRef ref = 0;
        if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(&target.x, kFindExtents, &filter, &ref,
                                                                       nearest)) ||
            !ref)
            return false;
        if (!crowd_->requestMoveTarget(agent->index_, ref, nearest)) return false;
        agent->destination_ = V(nearest);
        agent->requested_ = true;
        agent->pathFailed_ = false;
        return true;
    }
    void Reset(NavMeshAgent* agent) {
        if (Find(agent)) crowd_->resetMoveTarget(agent->index_);
        agent->requested_ = false;
        agent->pathFailed_ = false;
    }

    /// Path length from the agent over its corners to the end; the corners Detour knows may stop short of
    /// the end, then the rest is counted straight.
    static float Remaining(const dtCrowdAgent& a, Vec3 destination) {
        float total = 0;
        Vec3 at = V(a.npos);
        for (int i = 0; i < a.ncorners; ++i) {
            const Vec3 corner = V(&a.cornerVerts[i * 3]);
            total += Vec3::Distance(at, corner);
            at = corner;
        }
        const bool reachesEnd = a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!reachesEnd) total += Vec3::Distance(at, destination);
        return total;
    }

    static bool Pending(const dtCrowdAgent& a) {
        return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }

    std::uint64_t engine_generation() const { return generation_; }

private:
    /// Makes (or remakes, after a new build) the crowd on the current mesh; false without a mesh.
    bool Ready() {
        NavMesh& mesh = Navigation::mesh();
        if (crowd_ && generation_ == mesh.generation() && mesh.built()) return true;
        if (!mesh.built()) return false;
        dtFreeCrowd(crowd_);
        crowd_ = dtAllocCrowd();
        if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh.detour_->mesh)) {
            Log::Error("NavMeshAgent: the crowd could not be made; agents stand still");
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
            return false;
        }
        // Cheap avoidance: pedestrians only need to step around each other.
        dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 1;
        crowd_->setObstacleAvoidanceParams(0, &avoidance);
        generation_ = mesh.generation();
        std::fill(slots_.begin(), slots_.end(), nullptr);
        for (NavMeshAgent* agent : agents_) agent->index_ = -1;  // they were in the old crowd
        return true;
    }

    static dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) {
        dtCrowdAgentParams p{};
        p.radius = std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
        p.height = 2.0f;
        p.maxAcceleration = std::max(0.0f, agent.acceleration);
        p.maxSpeed = agent.isStopped() ? 0.0f : std::max(0.0f, agent.speed);
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = 2.0f;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        return p;
    }

    void Update() {
        if (agents_.empty() || !Ready()) return;
        const float dt = Time::deltaTime();
        // Hand-moved transforms, late joiners and per-frame speed limits first.
        std::vector<NavMeshAgent*> agents = agents_;
        for (NavMeshAgent* agent : agents) {
            if (!agent->wantsCrowd_) continue;
            const dtCrowdAgent* a = Seat(agent);
            if (!a) continue;
            const Vec3 at = agent->transform().position();
            if (Vec3::Distance(at, agent->written_) > kMovedByHand) {
                const bool hadTarget = agent->requested_;
                const Vec3 target = agent->destination_;
                if (!Join(agent, at)) continue;
                if (hadTarget) Request(agent, target);
                a = crowd_->getAgent(agent->index_);
            }
            dtCrowdAgentParams params = a->params;
            const dtCrowdAgentParams wanted = ParamsOf(*agent);
            params.maxAcceleration = wanted.maxAcceleration;
            params.maxSpeed = wanted.maxSpeed;
            if (agent->requested_ && !Pending(*a) && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
                const float left = Remaining(*a, agent->destination_);
                const float stopAt = std::max(0.0f, agent->stoppingDistance - kArrivedInside);
                if (left <= stopAt) {
                    params.maxSpeed = 0;
                } else if (agent->autoBraking) {
                    // The fastest speed from which the acceleration still stops the agent in time.
                    params.maxSpeed = std::min(params.maxSpeed, std::sqrt(2.0f * params.maxAcceleration *
                                                                          (left - stopAt)));
                }
            }
            if (params.maxSpeed != a->params.maxSpeed || params.maxAcceleration != a->params.maxAcceleration)
                crowd_->updateAgentParameters(agent->index_, &params);
        }
        if (!(dt > 0.0f)) return;
        crowd_->update(dt, nullptr);
        for (NavMeshAgent* agent : agents) {
            const dtCrowdAgent* a = Find(agent);
            if (!a || !agent->wantsCrowd_) continue;
            if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) agent->pathFailed_ = true;
            agent->written_ = V(a->npos);
            Transform& t = agent->transform();
            t.SetPosition(agent->written_);
            const Vec3 v{a->vel[0], 0.0f, a->vel[2]};
            if (agent->updateRotation && v.Magnitude() > 0.1f)
                t.SetRotation(TurnTowards(t.rotation(), Quat::LookRotation(v.Normalized()),
                                          std::max(0.0f, agent->angularSpeed) * dt));
        }
    }

    Engine& engine_;
    dtCrowd* crowd_ = nullptr;
    std::uint64_t generation_ = 0;
    bool hooked_ = false;
    std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
    std::vector<NavMeshAgent*> slots_;   // crowd index -> agent
};

namespace {
NavCrowd& CrowdOf(const NavMeshAgent& agent) {
    return EngineInternals::Part<NavCrowd>(agent.gameObject()->engine());
}
}  // namespace

void NavMeshAgent::OnEnable() {
    CrowdOf(*this).Enabled(this);
}
void NavMeshAgent::OnDisable() {
    CrowdOf(*this).Disabled(this);
}
void NavMeshAgent::OnDestroy() {
    CrowdOf(*this).Disabled(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!isActiveAndEnabled()) {
        Log::Warning(Format("NavMeshAgent on \"{0}\": SetDestination on a disabled agent is ignored",
                            gameObject()->name));
        return false;
    }
    return CrowdOf(*this).Request(this, target);
}

void NavMeshAgent::ResetPath() {
    CrowdOf(*this).Reset(this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavCrowd& crowd = CrowdOf(*this);
    transform().SetPosition(position);
    written_ = position;
    if (!wantsCrowd_) return false;
    return crowd.Join(this, position);
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* a = CrowdOf(*this).Find(this);
    return a && requested_ && NavCrowd::Pending(*a);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* a = CrowdOf(*this).Find(this);
    return a && requested_ && !pathFailed_;
}

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* a = CrowdOf(*this).Find(this);
    if (!a || !requested_ || pathFailed_ || NavCrowd::Pending(*a)) return 0.0f;
    return NavCrowd::Remaining(*a, destination_);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* a = CrowdOf(*this).Find(this);
    if (!a || !requested_ || pathFailed_) return NavMeshPathStatus::PathInvalid;
    if (NavCrowd::Pending(*a)) return NavMeshPathStatus::PathComplete;
    return a->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* a = CrowdOf(*this).Find(this);
    return a ? V(a->vel) : Vec3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    return CrowdOf(*this).Find(this) != nullptr;
}

}  // namespace platform
