-- wrk: every connection saves again and again under its own key, each time
-- with the tag of its previous answer, so saves are never stale. Run with as
-- many threads as connections (one connection per thread).
local keys = {}
for key in string.gmatch(os.getenv("SYNC_KEYS") or "", "%S+") do keys[#keys + 1] = key end
local body = io.open(os.getenv("SYNC_BODY")):read("*a")
local nextThread = 1

function setup(thread)
  thread:set("key", keys[(nextThread - 1) % #keys + 1])
  nextThread = nextThread + 1
end

local tag = nil

function request()
  -- The first request of a connection fetches the tag to save under.
  if not tag then return wrk.format("GET", nil, { ["Authorization"] = "Bearer " .. key }) end
  local headers = { ["Authorization"] = "Bearer " .. key, ["Content-Type"] = "application/json", ["If-Match"] = tag }
  return wrk.format("PUT", nil, headers, body)
end

function response(status, headers, body)
  tag = headers["ETag"] or headers["Etag"] or headers["etag"] or tag
end
