-- Demo: the agent of the 2021 euro invoices of GAMMA RETAIL SRL is an
-- issuer marked as agent, so the receivable lists by agent can choose him.

set client_min_messages = warning;

insert into emitent (emitent, este_emitent, este_operator, este_comisionar, este_sofer)
values ('POPESCU ION', false, false, true, false)
on conflict do nothing;
